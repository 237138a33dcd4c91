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

// The shown texts, indexed by TOptionKind.
std::array<std::string, OptionKindCount> OptionComboTexts(const TOptionCombos& combos);
