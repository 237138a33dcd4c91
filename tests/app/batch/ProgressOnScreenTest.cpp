// A running row's figures as the X server shows them: a long recording
// converted to MP3 with the program's own progress interval, its progress
// cell read from the screen twice while it runs: its pixels change, and the
// time and size cells show figures too. A sound encoder runs on one thread
// however many cores the machine has, so the run lasts some seconds. The screenshots are kept in
// <build>/tests/app/batch/artefacts/ (batch-progress-0.png before Start,
// -1.png and -2.png while the row runs).

#include <QFile>
#include <QHeaderView>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/Screenshots.h"
#include "tests/vcl/support/PixelContrast.h"

namespace {

class ProgressOnScreen : public TBatchWindow {
protected:
    // Twenty minutes of a gliding tone, 16-bit mono at 22050 Hz, as a WAV file
    // of the input folder; its path.
    QString LongRecording(const QString& name) const
    {
        constexpr uint32_t Rate = 22050;
        constexpr uint32_t Samples = Rate * 1200;
        const QString path = InputFolder() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const auto le = [](uint32_t v, int bytes) {
            QByteArray out;
            for (int i = 0; i < bytes; ++i)
                out.append(static_cast<char>((v >> (8 * i)) & 0xff));
            return out;
        };
        file.write("RIFF" + le(36 + Samples * 2, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                   le(Rate, 4) + le(Rate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
                   le(Samples * 2, 4));
        std::vector<int16_t> block(Rate);
        for (uint32_t second = 0; second < Samples / Rate; ++second) {
            for (uint32_t i = 0; i < Rate; ++i) {
                const double t = second + static_cast<double>(i) / Rate;
                block[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (220 + 3 * second) * t));
            }
            file.write(reinterpret_cast<const char*>(block.data()),
                       static_cast<qint64>(block.size() * sizeof(int16_t)));
        }
        return file.error() == QFileDevice::NoError ? path : QString();
    }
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
    const QString recording = LongRecording(QStringLiteral("long.wav"));
    ASSERT_FALSE(recording.isEmpty());
    TListItem* row = Add(recording, 200);
    ASSERT_NE(row, nullptr);
    Window->lvFiles->SetSelected(row);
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
