#pragma once
// The option store: 501 slots, each a pair of records IO1[i] and OO1[i] with
// a marker of its state. Start uses slot i for row i, so the list never holds
// more rows than there are slots.

#include "engine/component/ConvertRecords.h"

#include <array>
#include <string_view>
#include <vector>

inline constexpr int SlotCount = 501;

enum class TSlotMarker { Kong, Full, Deleted };
// "kong", "Full", "DELETED".
std::string_view SlotMarkerText(TSlotMarker marker);

class TOptionSlots {
public:
    TOptionSlots();

    // Button15Click: every marker "kong"; the records stay.
    void FreeAll();

    // Whether a list of rowCount rows is full: the add of one more row is
    // refused ("最多只能添加501个文件！").
    static bool ListFull(int rowCount) { return rowCount >= SlotCount; }

    // Stores the records of the row an add appends at index rowCount and
    // marks the slot "Full". The slot is the lowest "kong" one, else the
    // lowest "DELETED" one, else the lowest one at or above rowCount (no row
    // uses it). Returns the slot, or -1 when the list is full.
    int Take(int rowCount, const TInputOptions& input, const TOutputOptions& output);

    // Removing row index marks slot index "DELETED", whichever file it holds.
    void MarkDeleted(int index);

    TSlotMarker Marker(int index) const { return FMarkers.at(index); }
    TInputOptions& IO1(int index) { return FInputs.at(index); }
    TOutputOptions& OO1(int index) { return FOutputs.at(index); }

private:
    int Lowest(TSlotMarker marker) const;

    std::array<TSlotMarker, SlotCount> FMarkers;
    std::vector<TInputOptions> FInputs;  // SlotCount records each, on the heap
    std::vector<TOutputOptions> FOutputs;
};
