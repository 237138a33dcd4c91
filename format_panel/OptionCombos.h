#pragma once
// The six option combos of a format panel and the steps that fill them from
// an option row and read their shown texts back.

#include <array>
#include <string>

#include "catalogue/OptionLists.h"
#include "catalogue/OptionRows.h"

class TbsSkinComboBox;

// The combos, indexed by TOptionKind.
using TOptionCombos = std::array<TbsSkinComboBox*, OptionKindCount>;

// Empties and enables every combo; the shown texts stay.
void ClearOptionCombos(const TOptionCombos& combos);

// Fills the combos one after another in TOptionKind order, each with its list
// and then its default selected; a row without video then disables the
// resolution, video bit rate, shape and frame rate combos.
void FillOptionCombos(const TOptionCombos& combos, const TOptionRow& row);

// Enables the combos as an entry of the row wants them: all of them, but for
// a row without video its resolution, video bit rate, shape and frame rate
// combos stay disabled. A null row (a panel without such an entry) enables
// them all.
void EnableOptionCombos(const TOptionCombos& combos, const TOptionRow* row);

// The shown texts, indexed by TOptionKind.
std::array<std::string, OptionKindCount> OptionComboTexts(const TOptionCombos& combos);
