#pragma once
// Start's reading of a row: its conversion settings into the output record
// of the row's slot.

#include "app/rows/RowLayout.h"
#include "engine/component/ConvertRecords.h"

// Sets the fields the row carries; every other field of the record stays as
// stored when the file was added. A sub-item that is empty or holds a
// not-set value gives its field the default, except a video bit rate, which
// is passed as it is (the engine ignores rates not above 0). The video tag
// is dropped for "libx264". A number sub-item that is not a whole number
// raises EConvertError.
void ApplyRowSettings(const TRowSettings& row, TOutputOptions& output);
