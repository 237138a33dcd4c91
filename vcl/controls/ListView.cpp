/*
 * TListItem keeps its caption and sub-items as column texts, and the view keeps its own FSelected
 * beside Qt's selection. Selection from code goes through SetSelected: the row is shown in Qt
 * while FShowingSelection is set, so the selectionChanged slot ignores it, and then
 * NotifySelection raises OnSelectItem. A change by the user reaches the slot with the flag clear
 * and takes the same NotifySelection path. Delete and Clear set the flag as well, so Qt's own
 * selection moves raise nothing. Grid lines are painted over Qt's drawing.
 */
#include "vcl/controls/ListView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "vcl/core/Application.h"

void TListItem::TSubItems::Add(const QString& text)
{
    // The count goes up first, so the first Add writes column 1 and column 0 stays the caption.
    FOwner->setText(++FCount, text);
}

void TListItem::TSubItems::Clear()
{
    // Empties columns FCount down to 1 and leaves the caption; the columns remain, with empty
    // texts.
    for (; FCount > 0; --FCount)
        FOwner->setText(FCount, QString());
}

TListItem::TListItem() : QTreeWidgetItem(QTreeWidgetItem::UserType)
{}

TbsSkinListView* TListItem::ListView() const
{
    // The cast is unchecked: the item must only be placed in a TbsSkinListView.
    return static_cast<TbsSkinListView*>(treeWidget());
}

int TListItem::Index() const
{
    const QTreeWidget* view = treeWidget();
    // -1 when the item is in no view.
    return view ? view->indexOfTopLevelItem(const_cast<TListItem*>(this)) : -1;
}

bool TListItem::Selected() const
{
    const TbsSkinListView* view = ListView();
    // Compares with the view's FSelected, not with Qt's selection.
    return view && view->Selected() == this;
}

void TListItem::SetSelected(bool selected)
{
    TbsSkinListView* view = ListView();
    if (!view)
        return;
    // Deselecting a row that is not the selected one does nothing.
    if (selected)
        view->SetSelected(this);
    else if (view->Selected() == this)
        view->SetSelected(nullptr);
}

void TListItem::Assign(const TListItem& source)
{
    // Counted before the copy, which sets the column count to the source's.
    const int columns = columnCount();
    // The texts and what Qt keeps per column beside them (tool tips, user data).
    QTreeWidgetItem::operator=(source);
    // The base assignment copies only Qt's data, so the sub-item count and the data pointer are
    // copied by hand; only the pointer is copied.
    FSubItems.FCount = source.FSubItems.FCount;
    FData = source.FData;
    // The copy tells the view nothing: the columns it holds are drawn again,
    // and those it lacks are emptied, which draws them too.
    emitDataChanged();
    // With 4 columns here and 2 in the source, the copy leaves 2 and this loop blanks columns 2
    // and 3, restoring 4 columns with empty texts.
    for (int column = columnCount(); column < columns; ++column)
        setText(column, QString());
}

int TListItem::Top() const
{
    const QTreeWidget* view = treeWidget();
    if (!view)
        return 0;
    // visualItemRect is in viewport coordinates; adding the viewport's top moves past the header
    // and the frame, so a first row at viewport y 0 under a viewport at 25 gives 25.
    return view->visualItemRect(this).top() + view->viewport()->geometry().top();
}

int TListItem::Height() const
{
    const QTreeWidget* view = treeWidget();
    return view ? view->visualItemRect(this).height() : 0;
}

TListItem* TbsSkinListView::TListItems::Add()
{
    // addTopLevelItem hands the item to the tree widget, which deletes it in clear or when the
    // view is destroyed.
    auto* item = new TListItem();
    FOwner->addTopLevelItem(item);
    return item;
}

int TbsSkinListView::TListItems::Count() const
{
    return FOwner->topLevelItemCount();
}

TListItem* TbsSkinListView::TListItems::Item(int index) const
{
    // Null when index is out of range; the cast relies on every row being made by Add.
    return static_cast<TListItem*>(FOwner->topLevelItem(index));
}

void TbsSkinListView::TListItems::Delete(int index)
{
    TListItem* item = Item(index);
    if (!item)
        return;
    const bool wasSelected = item == FOwner->FSelected;
    // Deleting or deselecting makes Qt emit selectionChanged; the flag keeps that from reaching
    // NotifySelection, so nothing is raised.
    FOwner->FShowingSelection = true;
    if (wasSelected)
        FOwner->FSelected = nullptr;
    delete item;
    if (wasSelected) {
        // Qt would otherwise hand the selection to a neighbouring row.
        FOwner->clearSelection();
        // Moves the current item off the row as well, or it would stay on a neighbour.
        FOwner->setCurrentItem(nullptr);
    }
    FOwner->FShowingSelection = false;
}

void TbsSkinListView::TListItems::Clear()
{
    FOwner->FShowingSelection = true;
    // Nulled before clear, for the same reason as in Delete; no OnSelectItem is raised.
    FOwner->FSelected = nullptr;
    FOwner->clear();
    FOwner->FShowingSelection = false;
}

void TbsSkinListView::TListItems::BeginUpdate()
{
    // The calls do not nest: the first EndUpdate turns drawing on again.
    FOwner->setUpdatesEnabled(false);
}

void TbsSkinListView::TListItems::EndUpdate()
{
    FOwner->setUpdatesEnabled(true);
}

TbsSkinListView::TbsSkinListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The grid in paintEvent spaces every row line by the first row's height, which holds only
    // with uniform heights.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without stretching, each column keeps the width AddColumn gave it.
    header()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChangedByUser(); });
}

void TbsSkinListView::AddColumn(const QString& caption, int width)
{
    const int column = columnCount();
    // With two columns present, the new one becomes column 2.
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    setColumnWidth(column, width);
    // ColumnWidth reports 0 for a hidden column whatever width it was given.
    setColumnHidden(column, width <= 0);
}

int TbsSkinListView::ColumnWidth(int column) const
{
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

int TbsSkinListView::ItemIndex() const
{
    return FSelected ? FSelected->Index() : -1;
}

void TbsSkinListView::SetSelected(TListItem* item)
{
    if (item == FSelected)
        return;
    // Qt shows the row first, so OnSelectItem handlers already see Qt's selection moved.
    ShowSelection(item);
    NotifySelection(item);
}

void TbsSkinListView::ShowSelection(TListItem* item)
{
    FShowingSelection = true;
    if (item) {
        // With single selection by rows, making the row current also selects it.
        setCurrentItem(item);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    FShowingSelection = false;
}

void TbsSkinListView::NotifySelection(TListItem* item)
{
    TListItem* old = FSelected;
    // Repeats SetSelected's check, since the user path reaches this without it.
    if (old == item)
        return;
    // While the old row's handler runs, no row counts as selected.
    FSelected = nullptr;
    if (old && OnSelectItem)
        OnSelectItem(this, old, false);
    FSelected = item;
    if (item && OnSelectItem)
        OnSelectItem(this, item, true);
}

void TbsSkinListView::SelectionChangedByUser()
{
    // Ignores changes this class makes itself.
    if (FShowingSelection)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection yields at most one row.
    auto* item = selected.isEmpty() ? nullptr : static_cast<TListItem*>(selected.front());
    GuardUserEvent([&] { NotifySelection(item); });
}

void TbsSkinListView::mousePressEvent(QMouseEvent* event)
{
    // Set on every press, so a release fires OnClick only after a press here; a double click fires
    // it once, for its first press, since the double-click event does not pass through this
    // method.
    FPressed = true;
    // A press on empty space takes the focus and clears the selection through SetSelected, which
    // raises OnSelectItem for the old row; Qt never sees the press.
    if (!itemAt(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        GuardUserEvent([this] { SetSelected(nullptr); });
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TbsSkinListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (FPressed && event->button() == Qt::LeftButton)
        GuardUserEvent([this] { Fire(OnClick, this); });
    FPressed = false;
}

void TbsSkinListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // Runs after Qt has handled the double click.
    GuardUserEvent([this] { Fire(OnDblClick, this); });
}

void TbsSkinListView::SetGridLines(bool gridLines)
{
    FGridLines = gridLines;
    viewport()->update();
}

QColor TbsSkinListView::GridColour() const
{
    // A quarter of the way from the list's background to its text.
    const QColor base = viewport()->palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // Integer steps of a quarter: a base of 255 and text of 0 give 255 + (-255) / 4 = 192.
    const auto channel = [](int from, int to) { return from + (to - from) / 4; };
    return QColor(channel(base.red(), text.red()), channel(base.green(), text.green()),
                  channel(base.blue(), text.blue()));
}

void TbsSkinListView::paintEvent(QPaintEvent* event)
{
    // Qt paints first, so the lines lie over the cells.
    QTreeWidget::paintEvent(event);
    if (!FGridLines)
        return;
    QPainter painter(viewport());
    painter.setPen(GridColour());
    const QRect area = viewport()->rect();
    // Column edges run down the whole list.
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        // x is the last pixel of the column; sectionViewportPosition already allows for horizontal
        // scrolling.
        const int x = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    // Row edges under every row, and on at the same spacing below the last.
    if (topLevelItemCount() == 0)
        return;
    const QRect first = visualItemRect(topLevelItem(0));
    const int height = first.height();
    // A height of 0 would never move y, so the loop below would not end.
    if (height <= 0)
        return;
    // Starts at the first row's bottom even when it is scrolled out of sight; lines above the
    // viewport are skipped, so with a height of 20 and a first bottom at -5, lines fall at 15, 35
    // and on.
    for (int y = first.bottom(); y <= area.bottom(); y += height)
        if (y >= area.top())
            painter.drawLine(area.left(), y, area.right(), y);
}
