#pragma once
// What a row keeps beside its caption and sub-items, in the list item's own
// column data so that it travels with the row's contents when rows move: the
// hint shown over the row, and the output name that Start numbers from.

#include <QString>

#include "vcl/controls/ListView.h"

// The tool tip over every column of the row; empty clears it.
void SetRowHint(TListItem& row, const QString& hint);
QString RowHint(const TListItem& row);

// The output name before any numbering: the input's name with the entry's
// extension when the file was added, or the name the user typed.
void SetOutputNameBase(TListItem& row, const QString& name);
// That name, or the output name in the row when none was kept.
QString OutputNameBase(const TListItem& row);
