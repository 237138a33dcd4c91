/*
 * Keeps a row's hint and output name base in the list item's own per-column data. Reads take them
 * from column 0.
 */
#include "app/rows/RowExtras.h"

#include "app/rows/RowLayout.h"

namespace {

// Column 0's user-role slot holds the base name.
constexpr int OutputNameBaseRole = Qt::UserRole;

}  // namespace

void SetRowHint(TListItem& row, const QString& hint)
{
    for (int column = 0; column < ColumnCount; ++column)
        row.setToolTip(column, hint);
}

QString RowHint(const TListItem& row)
{
    return row.toolTip(0);
}

void SetOutputNameBase(TListItem& row, const QString& name)
{
    row.setData(0, OutputNameBaseRole, name);
}

QString OutputNameBase(const TListItem& row)
{
    const QString base = row.data(0, OutputNameBaseRole).toString();
    // An empty stored base falls back to the visible output name sub-item.
    return base.isEmpty() ? row.SubItems()[siOutputName] : base;
}
