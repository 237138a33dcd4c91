// List view: selection from code and by the user with OnSelectItem, deleting
// the selected row, clicks on empty space, hidden columns, row copies, the
// place of an in-place editor, grid lines, and the cells repainted when a
// row's texts change from code.
#include <QHeaderView>
#include <QPaintEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "vcl/controls/ListView.h"
#include "vcl/core/Form.h"

namespace {
// Records one OnSelectItem call: the row, whether it became selected, and ItemIndex as read inside
// the handler.
struct TSelectEvent {
    int Row;
    bool Selected;
    int SelectedWhileRaised;  // ItemIndex seen by the handler
    bool operator==(const TSelectEvent&) const = default;
};

// gtest looks up PrintTo by argument-dependent lookup, so failure messages show events as
// {row,selected,index} instead of raw bytes.
void PrintTo(const TSelectEvent& e, std::ostream* os)
{
    *os << "{" << e.Row << "," << e.Selected << "," << e.SelectedWhileRaised << "}";
}

// The parts of a widget that it paints.
class TPaintedArea : public QObject {
public:
    // Installs itself as the widget's event filter and adds up the region of every paint event.
    // Returning false lets each paint proceed.
    explicit TPaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The fixture has four columns, the third 0 wide, and three rows captioned "/in/N.avi" with 24
// sub-items "N.S", more than there are columns. Sub-item S shows in column S+1, so sub-item 1 sits
// in the hidden column and sub-item 2 in column 3.
class ListView : public ::testing::Test {
protected:
    ListView()
    {
        form.Loaded();
        list.setGeometry(0, 0, 400, 200);
        list.AddColumn("输入文件", 80);
        list.AddColumn("视频时间", 70);
        list.AddColumn("hidden", 0);
        list.AddColumn("输出文件", 80);
        for (int row = 0; row < 3; ++row) {
            TListItem* item = list.Items().Add();
            item->SetCaption(QStringLiteral("/in/%1.avi").arg(row));
            for (int sub = 0; sub < 24; ++sub)
                item->SubItems().Add(QStringLiteral("%1.%2").arg(row).arg(sub));
        }
        list.OnSelectItem = [this](QObject*, TListItem* item, bool selected) {
            // ItemIndex is read while the event is raised, to show whether the handler already
            // sees the new selection.
            events.push_back({item->Index(), selected, list.ItemIndex()});
        };
        form.show();
    }
    // Gives the centre of a row in viewport coordinates, where mouse clicks on rows must be sent.
    QPoint RowPoint(int row) { return list.visualItemRect(list.Items()[row]).center(); }

    TForm form;
    TbsSkinListView list{form.Client()};
    std::vector<TSelectEvent> events;
};

// Selecting the row that is already selected raises nothing. Moving from row 1 to row 2 first
// deselects row 1, with ItemIndex already -1 during that event, then selects row 2. Clearing
// raises one deselect, and clearing again raises nothing.
TEST_F(ListView, SelectionFromCodeRaisesOnSelectItem)
{
    const struct {
        int Select;  // -1 clears
        std::vector<TSelectEvent> Expected;
    } steps[] = {
        {1, {{1, true, 1}}},
        {1, {}},  // no change, no event
        {2, {{1, false, -1}, {2, true, 2}}},
        {-1, {{2, false, -1}}},
        {-1, {}},
    };
    for (const auto& step : steps) {
        events.clear();
        if (step.Select >= 0)
            list.Items()[step.Select]->SetSelected(true);
        else
            list.SetSelected(nullptr);
        EXPECT_EQ(events, step.Expected) << step.Select;
        EXPECT_EQ(list.ItemIndex(), step.Select);
        EXPECT_EQ(list.selectedItems().size(), step.Select >= 0 ? 1 : 0);
    }
}

// The clicks go to row 0, then row 2 (deselect 0, select 2), then a point near the bottom of the
// 200-pixel list below the three rows, which clears the selection. OnClick runs for all three
// clicks, including the one on empty space.
TEST_F(ListView, UserClicksSelectRowsAndEmptySpaceClearsTheSelection)
{
    int clicks = 0;
    list.OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(200, 190));
    EXPECT_EQ(events, (std::vector<TSelectEvent>{
                          {0, true, 0}, {0, false, -1}, {2, true, 2}, {2, false, -1}}));
    EXPECT_EQ(list.Selected(), nullptr);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(clicks, 3);
}

// Deleting raises no OnSelectItem. Deleting the selected row leaves -1. With row 1 selected,
// deleting row 0 moves it up, so ItemIndex becomes 0. Each case first refills the list to three
// rows and ends by clearing the selection.
TEST_F(ListView, DeletingTheSelectedRowLeavesNoSelection)
{
    const struct {
        int Selected;
        int Deleted;
        int SelectedAfter;
    } cases[] = {
        {1, 1, -1}, {0, 0, -1}, {1, 0, 0},  // another row: the selection stays on its row
    };
    for (const auto& c : cases) {
        while (list.Items().Count() < 3)
            list.Items().Add()->SetCaption("again");
        list.Items()[c.Selected]->SetSelected(true);
        events.clear();
        list.Items().Delete(c.Deleted);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(list.ItemIndex(), c.SelectedAfter);
        EXPECT_EQ(list.selectedItems().size(), c.SelectedAfter >= 0 ? 1 : 0);
        list.SetSelected(nullptr);
    }
}

// Column 2 is 0 wide and hidden, yet its sub-item is kept. Sub-item 2 shows in column 3, sub-item
// 23 is held although no column shows it, and Set(2, ...) changes what column 3 shows.
TEST_F(ListView, ZeroWidthColumnsHoldDataOnly)
{
    EXPECT_EQ(list.ColumnWidth(0), 80);
    EXPECT_EQ(list.ColumnWidth(2), 0);
    EXPECT_TRUE(list.isColumnHidden(2));
    TListItem* row = list.Items()[1];
    EXPECT_EQ(row->text(0), "/in/1.avi");
    EXPECT_EQ(row->text(3), "1.2");
    EXPECT_EQ(row->SubItems()[23], "1.23");  // beyond the columns
    row->SubItems().Set(2, "renamed.mp3");
    EXPECT_EQ(row->text(3), "renamed.mp3");
}

// Rows 0 and 1 are swapped through a temporary. Assign copies the caption, all sub-items, the Data
// pointer, a tooltip on column 4 and UserRole data. Row 1's copy carries no tooltip, so row 0 ends
// up with none. Deleting the temporary leaves three rows.
TEST_F(ListView, AssignCopiesCaptionSubItemsDataAndTheColumnsRoles)
{
    int tag = 7;
    list.Items()[0]->SetData(&tag);
    list.Items()[0]->setToolTip(4, "hint");
    list.Items()[0]->setData(0, Qt::UserRole, "kept");
    TListItem* temporary = list.Items().Add();
    temporary->Assign(*list.Items()[0]);
    list.Items()[0]->Assign(*list.Items()[1]);
    list.Items()[1]->Assign(*temporary);
    list.Items().Delete(temporary->Index());
    EXPECT_EQ(list.Items().Count(), 3);
    EXPECT_EQ(list.Items()[0]->Caption(), "/in/1.avi");
    EXPECT_EQ(list.Items()[1]->Caption(), "/in/0.avi");
    EXPECT_EQ(list.Items()[1]->SubItems()[23], "0.23");
    EXPECT_EQ(list.Items()[1]->Data(), &tag);
    EXPECT_EQ(list.Items()[1]->toolTip(4), "hint");
    EXPECT_EQ(list.Items()[1]->data(0, Qt::UserRole).toString(), "kept");
    EXPECT_TRUE(list.Items()[0]->toolTip(4).isEmpty());
}

TEST_F(ListView, EditorPlacedAtARowAndColumnCoversThatCell)
{
    TListItem* row = list.Items()[2];
    row->SetSelected(true);
    // The editor is a child of the list view itself, as the forms place it.
    const int left = list.ColumnWidth(0) + list.ColumnWidth(1) + list.ColumnWidth(2);
    QWidget editor(&list);
    editor.setGeometry(left + list.viewport()->x(), row->Top(), list.ColumnWidth(3), 18);
    // The editor's centre is mapped from list coordinates into the viewport, where itemAt and
    // columnAt work.
    const QPoint inCell = list.viewport()->mapFrom(&list, editor.geometry().center());
    EXPECT_EQ(list.itemAt(inCell), row);
    EXPECT_EQ(list.columnAt(inCell.x()), 3);
    // A row's height ends where the next row begins.
    EXPECT_GT(row->Height(), 0);
    // Row 1 ends exactly where row 2 begins, so rows are contiguous and Top/Height can place an
    // editor.
    EXPECT_EQ(list.Items()[1]->Top() + list.Items()[1]->Height(), row->Top());
}

// Viewport images are compared with grid lines off and on. columnEdge is x 79, the last pixel of
// column 0; inCell is x 40.
TEST_F(ListView, GridLinesRunAlongColumnsAndRowsDownToTheBottom)
{
    const auto viewport = [this] { return list.viewport()->grab().toImage(); };
    const QRect firstRow = list.visualItemRect(list.Items()[0]);
    const int columnEdge = list.ColumnWidth(0) - 1;
    const int inCell = list.ColumnWidth(0) / 2;
    // Well below the last row.
    const int empty = list.visualItemRect(list.Items()[2]).bottom() + 3 * firstRow.height() + 2;
    ASSERT_LT(empty, list.viewport()->height());

    EXPECT_FALSE(list.GridLines());
    const QImage plain = viewport();
    list.SetGridLines(true);
    const QImage lined = viewport();
    const QColor grid = list.GridColour();
    EXPECT_NE(grid, lined.pixelColor(inCell, empty));
    for (const int y : {firstRow.center().y(), empty}) {
        EXPECT_EQ(lined.pixelColor(columnEdge, y), grid) << y;
        EXPECT_NE(plain.pixelColor(columnEdge, y), grid) << y;
    }
    // Under each row, and on at the same spacing below the last.
    for (const int y : {firstRow.bottom(), firstRow.bottom() + 4 * firstRow.height()}) {
        EXPECT_EQ(lined.pixelColor(inCell, y), grid) << y;
        EXPECT_NE(plain.pixelColor(inCell, y), grid) << y;
    }
    // A hidden column draws no edge of its own.
    const int hiddenEdge = list.ColumnWidth(0) + list.ColumnWidth(1) - 1;
    EXPECT_EQ(lined.pixelColor(hiddenEdge, empty), grid);
    EXPECT_NE(lined.pixelColor(hiddenEdge + 1, empty), grid);
}

// Each change must repaint every cell it touches. A caption change touches column 0, sub-item 0
// column 1, and sub-item 2 column 3, past the hidden column. Clearing and adding touches columns 1
// and 3, since the old column 3 text goes. Assign touches every visible column.
TEST_F(ListView, ChangesFromCodeRepaintTheCellsTheyChange)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto items = [this](int row) { return list.Items()[row]; };
    // Data of a role of its own on the first column, as the window keeps it.
    for (int row = 0; row < list.Items().Count(); ++row)
        items(row)->setData(0, Qt::UserRole, row);
    const struct {
        const char* What;
        std::function<void()> Change;
        int Row;
        std::vector<int> Columns;
    } cases[] = {
        {"caption", [&] { items(0)->SetCaption("/in/renamed.avi"); }, 0, {0}},
        {"sub-item", [&] { items(1)->SubItems().Set(0, "00:01:00"); }, 1, {1}},
        {"sub-item after a hidden one", [&] { items(2)->SubItems().Set(2, "2.mp3"); }, 2, {3}},
        {"cleared and added",
         [&] {
             items(1)->SubItems().Clear();
             items(1)->SubItems().Add("00:02:00");
         },
         1,
         {1, 3}},
        {"copied row", [&] { items(2)->Assign(*items(0)); }, 2, {0, 1, 3}},
    };
    for (const auto& c : cases) {
        // Whatever was pending is painted first.
        QTest::qWait(20);
        // The filter is installed only after pending painting is done, so only this change's
        // paints count.
        TPaintedArea area(list.viewport());
        c.Change();
        // What follows reads what was painted, or that nothing was.
        static_cast<void>(QTest::qWaitFor([&] { return !area.Painted.isEmpty(); }, 500));
        QTest::qWait(20);
        const QRect row = list.visualItemRect(items(c.Row));
        for (const int column : c.Columns) {
            // The cell is taken from the header's section position and size in viewport
            // coordinates, clipped to the visible part of the viewport.
            const QRect cell = QRect(list.header()->sectionViewportPosition(column), row.top(),
                                     list.header()->sectionSize(column), row.height())
                                   .intersected(list.viewport()->visibleRegion().boundingRect());
            ASSERT_FALSE(cell.isEmpty()) << c.What << ": column " << column;
            // An empty difference means the painted region covers the whole cell.
            EXPECT_TRUE((QRegion(cell) - area.Painted).isEmpty())
                << c.What << ": column " << column << " not repainted";
        }
    }
}
}  // namespace
