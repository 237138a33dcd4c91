#pragma once
// Option rows: for each catalogue key, the item list and the default item of
// each of the six option combos. Both forms use the same rows.

#include "catalogue/OptionLists.h"

#include <array>
#include <span>
#include <string_view>

struct TOptionChoice {
    TOptionListId List;
    int Default;  // position of the default item

    const TOptionList& Items() const { return GetOptionList(List); }
    std::string_view DefaultText() const { return GetOptionList(List).Items[Default]; }
};

struct TOptionRow {
    int Key;
    std::array<TOptionChoice, OptionKindCount> Choices;  // indexed by TOptionKind
    // An entry without video: its four picture lists hold one no-video item
    // and are disabled after the fill.
    bool NoVideo;

    const TOptionChoice& operator[](TOptionKind kind) const
    {
        return Choices[static_cast<int>(kind)];
    }
};

// Every row, in key order.
std::span<const TOptionRow> OptionRows();
// The row of a key, nullptr when the key has none.
const TOptionRow* FindOptionRow(int key);
