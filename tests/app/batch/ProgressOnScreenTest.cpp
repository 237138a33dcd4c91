// A running row's figures as the X server shows them: a real file converted
// with the program's own progress interval, its progress cell read from the
// screen twice while it runs: its pixels change, and the time and size cells
// show figures too. The screenshots are kept in
// <build>/tests/app/batch/artefacts/ (batch-progress-0.png before Start,
// -1.png and -2.png while the row runs).

#include <QHeaderView>
#include <QTest>

#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/Screenshots.h"
#include "tests/vcl/support/PixelContrast.h"

namespace {

class ProgressOnScreen : public TBatchWindow {
protected:
    // The part of a screenshot that shows the first row's cell of a sub-item.
    QImage Cell(const QImage& screenshot, int subItem) const
    {
        TbsSkinListView& list = *Window->lvFiles;
        const QRect row = list.visualItemRect(Row(0));
        const QRect cell(list.header()->sectionViewportPosition(subItem + 1), row.top(),
                         list.header()->sectionSize(subItem + 1), row.height());
        return screenshot.copy(cell.translated(PlaceInScreenshot(*list.viewport()).topLeft()));
    }
    // The screen once the window has handled its events for a moment.
    QImage ScreenAfterEvents(const QString& name) const
    {
        HandleEventsFor(100);
        return Screenshot(*Window, name);
    }
    // Pixels of the picture unlike its most frequent colour: its text.
    static int Ink(const QImage& cell)
    {
        const QRgb background = BackgroundOf(cell, cell.rect()).rgb();
        int ink = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                ink += (cell.pixel(x, y) | 0xff000000u) != background ? 1 : 0;
        return ink;
    }
    bool Running() const { return Window->DURUR.Working() && FirstRowMidway(); }
};

TEST_F(ProgressOnScreen, TheRunningRowsFiguresAreDrawnAsTheyCome)
{
    // H.264 at 1280x720 from 14 s of 800x640: some seconds of work.
    TListItem* row =
        AddReal("mp4/bbb_800x640_768kbps_30fps_avc_2b_firstpts_10_sec.mp4", "bbb.mp4", 1104);
    ASSERT_NE(row, nullptr);
    Window->lvFiles->SetSelected(row);
    Window->bsSkinComboBox1->SetItemIndex(19);
    ASSERT_EQ(row->SubItems()[siFrameSize], QStringLiteral("1280*720"));
    ASSERT_EQ(Window->DURUR.ProgressInterval(), 500);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    const QImage before =
        Cell(ScreenAfterEvents(QStringLiteral("batch-progress-0.png")), siProgress);

    Window->bsSkinButton2Click();
    ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));
    const QString firstPercent = SubItem(0, siProgress);
    const QImage first = ScreenAfterEvents(QStringLiteral("batch-progress-1.png"));
    ASSERT_TRUE(WaitUntil([&] { return SubItem(0, siProgress) != firstPercent; }));
    const QImage second = ScreenAfterEvents(QStringLiteral("batch-progress-2.png"));
    ASSERT_TRUE(Running()) << "the run ended before the second look: "
                           << SubItem(0, siProgress).toStdString();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());

    EXPECT_TRUE(Cell(first, siProgress) != before) << firstPercent.toStdString() << " not drawn";
    EXPECT_TRUE(Cell(second, siProgress) != Cell(first, siProgress))
        << firstPercent.toStdString() << " then " << SubItem(0, siProgress).toStdString()
        << ": the same pixels";
    for (const int subItem : {siProgress, siCurrentTime, siCurrentSize})
        EXPECT_GT(Ink(Cell(second, subItem)), 10)
            << subItem << ": " << SubItem(0, subItem).toStdString();
}

}  // namespace
