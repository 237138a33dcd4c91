#include "app/rows/OptionSlots.h"

#include <algorithm>

std::string_view SlotMarkerText(TSlotMarker marker)
{
    switch (marker) {
    case TSlotMarker::Kong:
        return "kong";
    case TSlotMarker::Full:
        return "Full";
    case TSlotMarker::Deleted:
        return "DELETED";
    }
    return {};
}

TOptionSlots::TOptionSlots() : FInputs(SlotCount), FOutputs(SlotCount)
{
    FreeAll();
}

void TOptionSlots::FreeAll()
{
    FMarkers.fill(TSlotMarker::Kong);
}

int TOptionSlots::Lowest(TSlotMarker marker) const
{
    for (int i = 0; i < SlotCount; ++i)
        if (FMarkers[i] == marker)
            return i;
    return -1;
}

int TOptionSlots::Take(int rowCount, const TInputOptions& input, const TOutputOptions& output)
{
    if (ListFull(rowCount))
        return -1;
    int slot = Lowest(TSlotMarker::Kong);
    if (slot < 0)
        slot = Lowest(TSlotMarker::Deleted);
    // Removals mark the removed row's index, not the file's slot, so "Full"
    // markers can outnumber the rows; a slot at or above the row count
    // belongs to no row.
    if (slot < 0)
        slot = std::max(rowCount, 0);
    FInputs[slot] = input;
    FOutputs[slot] = output;
    FMarkers[slot] = TSlotMarker::Full;
    return slot;
}

void TOptionSlots::MarkDeleted(int index)
{
    FMarkers.at(index) = TSlotMarker::Deleted;
}
