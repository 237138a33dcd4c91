// Stop during a run: the workers end, tasks that never started write
// nothing, existing files keep their bytes, the stopped run's end is handled
// once Stop is through (its after-done action included, but never a
// shut-down) and never reaches a run started after it; its rows say
// "已停止" and the size of what their output's name holds. Stop's waits run
// while the window goes on answering, what touches the tasks grey until
// they are cleared. Closing the window during a run or a Stop does no
// after-done action.

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <functional>
#include <optional>

#include "app/rows/RowTexts.h"
#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/EventLoopTurns.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ZeroTail.h"

namespace {

class Stop : public TBatchWindow {
protected:
    // One worker: the slow first row converts, the other two wait.
    void StartWithASlowFirstRow()
    {
        FilesAtOnce(1);
        AddSlowClip("a.avi");
        AddClip("b.avi");
        AddClip("c.avi");
        Window->btnStartClick();
        ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));
    }
    void ExpectClosingDoesNoAfterDoneAction()
    {
        bool canClose = false;
        Window->FormCloseQuery(Window.get(), canClose);
        EXPECT_TRUE(canClose);
        EXPECT_TRUE(Window->DURUR.Terminated());
        HandleEventsFor(1500);
        EXPECT_TRUE(Actions.Calls.empty());
        EXPECT_TRUE(BatchDialogs.Messages().empty());
    }
};

}  // namespace

TEST_F(Stop, TasksThatNeverStartedWriteNothingAndTheEndIsHandledAfterStop)
{
    Overwrite(true);
    {
        QFile existing(QString::fromStdString(OutFile("c.mp3")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("existing bytes");
    }
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());

    Window->bsSkinButton10Click();
    // While Stop's steps run, what would touch the tasks stays grey.
    EXPECT_TRUE(Window->StopUnderWay());
    EXPECT_FALSE(Window->btnStop->isEnabled());
    for (QWidget* command :
         std::initializer_list<QWidget*>{Window->bsSkinButton2, Window->btnPause, Window->btnResume,
                                         Window->btnAdd, Window->bsSkinButton8, Window->btnRemove})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(Window->bsSkinOfficeComboBox2->isEnabled());
    // The stopped run's end waits until the tasks are cleared: nothing
    // cleared them twice or acted before Stop was through.
    ASSERT_TRUE(WaitUntil([this] {
        EXPECT_TRUE(!Window->StopUnderWay() || Actions.Calls.empty());
        return !Window->StopUnderWay();
    }));
    EXPECT_TRUE(BatchDialogs.Messages().empty());
    EXPECT_FALSE(Window->DURUR.Working());
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    EXPECT_FALSE(Window->btnStop->isEnabled());
    EXPECT_TRUE(Window->bsSkinButton2->isEnabled());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    ExpectListsOfAnEntryWithoutVideo();

    ASSERT_TRUE(WaitUntil([this] { return !Actions.Calls.empty(); }));
    HandleEventsFor(300);
    ExpectListsOfAnEntryWithoutVideo();
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
    EXPECT_TRUE(BatchDialogs.Messages().empty());
    EXPECT_FALSE(Window->btnPause->isEnabled());
    EXPECT_FALSE(Window->btnResume->isEnabled());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(OutFile("b.mp3"))));
    EXPECT_EQ(Bytes(OutFile("c.mp3")), "existing bytes");
}

TEST_F(Stop, StoppedRowsSayStoppedAndAStopDoesNotShutDown)
{
    Options->bsSkinCheckRadioBox2->SetChecked(true);
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    Window->bsSkinButton10Click();
    // The stopped run's end enables Clear again.
    ASSERT_TRUE(WaitUntil([this] { return Window->btnClear->isEnabled(); }));
    HandleEventsFor(300);
    // The converting row and the two that never started.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(SubItem(row, siProgress), "已停止") << row;
    EXPECT_TRUE(Actions.Calls.empty());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}

TEST_F(Stop, AStartRightAfterStopIsNotDisturbedByTheStoppedRun)
{
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    std::optional<TTerminationHandover::THold> click(std::in_place, Window->FTerminationHandover);
    Window->bsSkinButton10Click();
    // Grey until the tasks are cleared, and the handler refuses meanwhile.
    Window->bsSkinButton2Click();
    EXPECT_TRUE(Window->StopUnderWay());
    ASSERT_TRUE(WaitForStop());
    // A click that comes before the stopped run's end is handled.
    Window->bsSkinButton2Click();
    click.reset();
    ASSERT_TRUE(WaitForQueue());
    EXPECT_TRUE(Window->DURUR.Working());
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(300);

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(SubItem(row, siProgress), "100%") << row;
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}

TEST_F(Stop, AStartAfterARunStoppedWhilePausedShowsPauseAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    Window->bsSkinButton11Click();
    ASSERT_FALSE(Window->bsSkinButton12->isHidden());
    Window->bsSkinButton10Click();
    ASSERT_TRUE(WaitUntil([this] { return !Actions.Calls.empty(); }));

    Window->bsSkinButton2Click();
    ASSERT_TRUE(WaitForQueue());
    EXPECT_FALSE(Window->bsSkinButton11->isHidden());
    EXPECT_TRUE(Window->bsSkinButton12->isHidden());
    EXPECT_TRUE(Window->btnPause->isEnabled());
    EXPECT_FALSE(Window->btnResume->isEnabled());
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(Stop, ClosingTheWindowDuringARunDoesNoAfterDoneAction)
{
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    ExpectClosingDoesNoAfterDoneAction();
}

TEST_F(Stop, ClosingTheWindowDuringAStopDoesNoAfterDoneAction)
{
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    Window->bsSkinButton10Click();
    ExpectClosingDoesNoAfterDoneAction();
}

// The window answers while Stop waits for the workers and the second after
// them, and the tasks end within a second of the click: a slow conversion;
// unfinished MP3 downloads, whose zeros end them, sparse (their task ends
// at once) and a GiB written out (stopped while it is read to find where
// the zeros begin: the download has gone on since it was added); an AVI
// whose demuxer searches a zeroed JUNK chunk.
TEST_F(Stop, TheWindowAnswersWhileStopWaitsAndTheTasksEndWithinASecond)
{
    const TZeroFile sparseTail = ZeroTailFile("tagged.mp3", 0.5, "download.mp3");
    const TZeroFile writtenTail = ZeroTailed(RealMediaPath("mp3/bear-id3.mp3"), int64_t(1) << 30,
                                             "written_download.mp3", TZeros::Written);
    const TZeroFile junk =
        AviWithZeroJunk(RealMediaPath("avi/sample.avi"), 64 << 20, "junk.avi", TZeros::Written);
    int64_t readBefore = 0;
    const struct {
        const char* What;
        const TZeroFile* Input;  // none: a slow clip
        std::function<bool()> Reached;
    } cases[] = {
        {"a slow conversion", nullptr, [this] { return FirstRowMidway(); }},
        {"a download's sparse zeros", &sparseTail, [] { return true; }},
        {"a download's written zeros", &writtenTail,
         [&] {
             return ReadPosition(writtenTail.Path) >= 0 &&
                    BytesReadByProcess() - readBefore > (int64_t(64) << 20);
         }},
        {"a JUNK chunk's zeros", &junk,
         [&] { return ReadPosition(junk.Path) > junk.HeadSize + (1 << 20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectHoldsInRealTime([&] {
            RemoveAllRows();
            FilesAtOnce(1);
            if (c.Input) {
                Add(QString::fromStdString(c.Input->Path), 200);
                TouchFile(c.Input->Path);
            } else {
                AddSlowClip("a.avi");
            }
            readBefore = BytesReadByProcess();
            Window->btnStartClick();
            EXPECT_TRUE(WaitUntil(c.Reached));
            QElapsedTimer clock;
            double ended = -1;
            TRealTimeRun stop = AnswersWithin(
                0.1, "Stop",
                [&] {
                    clock.start();
                    Window->bsSkinButton10Click();
                },
                [&] {
                    // A task that is still being made holds its input open.
                    const bool closed = !c.Input || ReadPosition(c.Input->Path) < 0;
                    if (ended < 0 && closed &&
                        (Window->DURUR.Terminated() || !Window->DURUR.Working()))
                        ended = clock.elapsed() / 1000.0;
                    return !Window->StopUnderWay();
                });
            if (stop.Held && ended > 1.0)
                stop.Held = ::testing::AssertionFailure()
                            << "the tasks ended " << ended << " s after Stop";
            if (!c.Input) {
                EXPECT_TRUE(WaitUntil([this] { return SubItem(0, siProgress) == "已停止"; }));
            }
            return stop;
        });
    }
}

// On a real file, in overwrite mode: a stopped row shows what its output's
// name holds: the file it had before, kept as it was (and said so), or the
// part converted where there was none; never the size of a part that was
// dropped.
TEST_F(Stop, AStoppedRowShowsTheFileOnDiskAndNotADroppedPart)
{
    Overwrite(true);
    FilesAtOnce(2);
    Window->DURUR.SetProgressInterval(100);
    for (const QString& name : {QStringLiteral("kept.avi"), QStringLiteral("fresh.avi")}) {
        TListItem* row = AddReal("avi/sample.avi", name, 1104);
        Window->lvFiles->SetSelected(row);
        Window->bsSkinComboBox1->SetItemIndex(19);
    }
    const std::string kept = OutFile(SubItem(0, siOutputName));
    const std::string fresh = OutFile(SubItem(1, siOutputName));
    const QByteArray old(3000000, 'o');
    {
        QFile file(QString::fromStdString(kept));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    Window->btnStartClick();
    ASSERT_TRUE(WaitUntil([this] {
        return SubItem(0, siCurrentSize).endsWith("MB") && SubItem(1, siCurrentSize).endsWith("MB");
    }));
    Window->bsSkinButton10Click();
    ASSERT_TRUE(WaitUntil([this] { return Window->btnClear->isEnabled(); }));
    HandleEventsFor(300);

    const std::string point = QLocale::system().decimalPoint().toStdString();
    EXPECT_EQ(SubItem(0, siProgress), "已停止");
    EXPECT_EQ(Bytes(kept), old);
    EXPECT_EQ(SubItem(0, siCurrentSize).toStdString(), SizeText(old.size(), point));
    EXPECT_TRUE(Row(0)->toolTip(siProgress + 1).contains(QStringLiteral("原有的同名文件")));
    EXPECT_EQ(SubItem(1, siProgress), "已停止");
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(fresh)));
    EXPECT_EQ(SubItem(1, siCurrentSize).toStdString(),
              SizeText(QFileInfo(QString::fromStdString(fresh)).size(), point));
    EXPECT_TRUE(Row(1)->toolTip(siProgress + 1).isEmpty());
}
