#pragma once
// The data side of filling the six option combos (Button18Click of both
// panels); the combos themselves belong to the forms.

#include "catalogue/CatalogueView.h"
#include "catalogue/OptionRows.h"
#include "catalogue/WorkingParameters.h"

// Stores key in All_Trant_Number and clears Video_DisableVideo, as every fill
// does first, and gives the row to fill the combos from: for each kind, its
// list's items, then its default selected; for a NoVideo row the picture
// lists are disabled afterwards. nullptr: the panel has no such entry, and
// the combos stay empty and enabled.
const TOptionRow* StartOptionFill(const TCatalogueView& view, int key, TWorkingParameters& params);
