// Files probed on workers ahead of the add loop: the same rows, log
// messages and skipped-files message as one file after the other, with the
// event loop running meanwhile, Stop and closing ending the add; one file
// alike; an unfinished download added or refused in moments, held to that
// bound as the stops are to their goal.

#include "tests/app/support/AddFixture.h"
#include "tests/app/support/EventLoopGaps.h"
#include "tests/hostile/ZeroTail.h"

#include <QTimer>
#include <functional>
#include <sys/stat.h>

namespace {

class AddSideBySide : public TAddTest {
protected:
    // A new window in place of the fixture's (one logger at a time).
    void NewWindow()
    {
        Window.reset();
        Window = std::make_unique<TForm1>();
        Window->Loaded();
        Window->Video_OutPut_Folder_Edit->SetText(OutputFolder());
    }

    // What an add leaves that does not depend on when a worker ran: the
    // rows, the add messages of the log in their order, and the message box.
    struct TResult {
        std::vector<QStringList> Rows;
        QStringList Messages;
        QStringList Boxes;
        int Selected = -1;

        bool operator==(const TResult&) const = default;
    };
    TResult Result(size_t ABoxesBefore) const
    {
        TResult result;
        for (int row = 0; row < RowCount(); ++row) {
            QStringList texts{Row(row)->Caption()};
            for (int item = 0; item < Row(row)->SubItems().Count(); ++item)
                texts << SubItem(row, item);
            result.Rows.push_back(texts);
        }
        result.Messages = LogLines(QStringLiteral("***"));
        const auto boxes = Dialogs.Messages();
        for (size_t i = ABoxesBefore; i < boxes.size(); ++i)
            result.Boxes << boxes[i].Text;
        result.Selected = Window->lvFiles->ItemIndex();
        return result;
    }

    // Runs AOnEvent each time the event loop turns while ACommand runs.
    void WhileRunning(const std::function<void()>& ACommand, const std::function<void()>& AOnEvent)
    {
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, AOnEvent);
        timer.start();
        ACommand();
        timer.stop();
    }

    // ACount copies of a clip in the input folder.
    void FillFolder(int ACount)
    {
        for (int i = 0; i < ACount; ++i)
            CopyClip("mpeg4_mp2.avi", QStringLiteral("f%1.avi").arg(i, 2, 10, QLatin1Char('0')));
    }
};

TEST_F(AddSideBySide, RowsMessagesAndSkippedFilesAreThoseOfOneFileAfterTheOther)
{
    const QString fifo = InputFolder() + QStringLiteral("/pipe.avi");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QStringList files = {
        Clip("mpeg4_mp2.avi"),    Clip("text.avi"),   Clip("h264_aac.mp4"), fifo, Clip("empty.avi"),
        Clip("pcm16_stereo.wav"), Clip("tagged.mp3"), Clip("空格 file.mp4")};
    std::vector<TResult> results;
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        NewWindow();
        Window->AddProbeThreads = threads;
        const size_t boxes = Dialogs.Messages().size();
        AnswerFiles(files);
        Window->Button8Click();
        results.push_back(Result(boxes));
        EXPECT_FALSE(Window->AddRuns());
    }
    ASSERT_EQ(results[0].Rows.size(), 5u);
    ASSERT_EQ(results[0].Boxes.size(), 1u);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST_F(AddSideBySide, TheWindowRunsItsEventsWhileTheFilesAreProbedAndStopEndsTheAdd)
{
    FillFolder(12);
    Window->AddProbeThreads = 2;
    bool sawAdding = false;
    bool commandsHeld = true;
    Dialogs.AnswerSelectFolder(InputFolder());
    WhileRunning([&] { Window->Button12Click(); },
                 [&] {
                     if (!Window->AddRuns())
                         return;
                     sawAdding = true;
                     commandsHeld =
                         commandsHeld && !Window->btnAdd->isEnabled() &&
                         !Window->bsSkinButton2->isEnabled() && !Window->btnClear->isEnabled() &&
                         Window->bsSkinButton10->isEnabled() && !Window->lvFiles->isEnabled();
                     if (RowCount() >= 2)
                         Window->bsSkinButton10Click();
                 });
    EXPECT_TRUE(sawAdding);
    EXPECT_TRUE(commandsHeld);
    EXPECT_GE(RowCount(), 2);
    EXPECT_LT(RowCount(), 12);
    // A stop is no failure: no message, the last row selected, the commands
    // as the rows allow.
    EXPECT_TRUE(Dialogs.Messages().empty());
    EXPECT_EQ(Window->lvFiles->ItemIndex(), RowCount() - 1);
    EXPECT_FALSE(Window->AddRuns());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    EXPECT_TRUE(Window->btnStart->isEnabled());
    EXPECT_FALSE(Window->btnStop->isEnabled());
    EXPECT_TRUE(Window->lvFiles->isEnabled());
    EXPECT_EQ(Window->DURUR.TasksCount(), RowCount());
}

TEST_F(AddSideBySide, ClosingTheWindowEndsTheAddWithoutAMessage)
{
    FillFolder(12);
    Window->AddProbeThreads = 2;
    Window->show();
    Dialogs.AnswerSelectFolder(InputFolder());
    WhileRunning([&] { Window->Button12Click(); },
                 [&] {
                     if (Window->AddRuns() && RowCount() >= 1)
                         Window->close();
                 });
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(Window->AddRuns());
    EXPECT_GE(RowCount(), 1);
    EXPECT_LT(RowCount(), 12);
    EXPECT_TRUE(Dialogs.Messages().empty());
}

TEST_F(AddSideBySide, OneFileIsProbedOnAWorkerWhileTheWindowRunsAndStopEndsItsAdd)
{
    const QString clip = Clip("mpeg4_mp2.avi");
    bool heldWhileAdding = false;
    AnswerFiles({clip});
    WhileRunning([&] { Window->btnAddClick(); },
                 [&] {
                     heldWhileAdding =
                         heldWhileAdding || (Window->AddRuns() && !Window->btnAdd->isEnabled() &&
                                             Window->bsSkinButton10->isEnabled());
                 });
    EXPECT_TRUE(heldWhileAdding);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);

    // Stopped before its file was taken: nothing added, nothing said.
    AnswerFiles({clip});
    WhileRunning([&] { Window->btnAddClick(); },
                 [&] {
                     if (Window->AddRuns())
                         Window->bsSkinButton10Click();
                 });
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(Dialogs.Messages().empty());
    EXPECT_FALSE(Window->AddRuns());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    EXPECT_TRUE(Window->btnStart->isEnabled());
    EXPECT_FALSE(Window->btnStop->isEnabled());
}

// The window answers within half a second throughout the add, and the add
// ends in moments: the zeros end the file, found at once where they are a
// hole, read once where they are written out.
TEST_F(AddSideBySide, ADownloadsZerosDoNotHoldTheAdd)
{
    const struct {
        const char* Clip;
        double HeadShare;
        bool Added;  // else refused: too little of its header is there
        int64_t Size;
        TZeros How;
    } cases[] = {{"tagged.mp3", 0.5, true, ZeroTailSize, TZeros::Sparse},
                 {"mpeg1_mp2.mpg", 0.1, true, ZeroTailSize, TZeros::Sparse},
                 {"mpeg4_mp2.avi", 0.1, false, ZeroTailSize, TZeros::Sparse},
                 {"moov_first.mp4", 0.5, true, ZeroTailSize, TZeros::Sparse},
                 {"tagged.mp3", 1, true, int64_t(1) << 30, TZeros::Written}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Clip) + ", " + ZerosName(c.How));
        const TZeroFile file = ZeroTailFileOf(ClipPath(c.Clip), c.HeadShare, c.Clip, c.Size, c.How);
        const QString path = QString::fromStdString(file.Path);
        // An add past the bound counts only on a machine that did not starve
        // the program's threads meanwhile; each try adds the file again.
        ExpectHoldsInRealTime([&] {
            const int rows = RowCount();
            const size_t boxes = Dialogs.Messages().size();
            AnswerFiles({path});
            TEventLoopGaps gaps;
            TRealTimeRun add =
                WithinSeconds([&] { Window->btnAddClick(); }, ZeroTailBoundSeconds, "the add");
            if (add.Held && gaps.LongestSeconds() > 0.5)
                add.Held = ::testing::AssertionFailure()
                           << "the window did not answer for " << gaps.LongestSeconds() << " s";
            EXPECT_EQ(RowCount(), rows + (c.Added ? 1 : 0));
            EXPECT_EQ(Dialogs.Messages().size(), boxes + (c.Added ? 0 : 1));
            if (c.Added) {
                EXPECT_EQ(Row(rows)->Caption(), path);
            }
            return add;
        });
    }
}

}  // namespace
