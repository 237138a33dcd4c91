// Stop during a run: the workers end, tasks that never started write
// nothing, existing files keep their bytes, the stopped run's end is handled
// once Stop is through (its after-done action included, but never a
// shut-down) and never reaches a run started after it; its rows say
// "已停止". Closing the window during a run does no after-done action.

#include <QFile>

#include "tests/app/support/BatchWindow.h"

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
    // Inside Stop the stopped run's end waited: nothing cleared the tasks
    // twice or acted before Stop was through.
    EXPECT_TRUE(Actions.Calls.empty());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
    EXPECT_FALSE(Window->DURUR.Working());
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    EXPECT_FALSE(Window->btnStop->isEnabled());
    EXPECT_TRUE(Window->bsSkinButton2->isEnabled());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    EXPECT_TRUE(Window->bsSkinOfficeComboBox2->isEnabled());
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
    Window->bsSkinButton10Click();
    // Before the stopped run's end is handled.
    Window->bsSkinButton2Click();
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
    EXPECT_FALSE(Window->bsSkinButton11->isHidden());
    EXPECT_TRUE(Window->bsSkinButton12->isHidden());
    EXPECT_TRUE(Window->btnPause->isEnabled());
    EXPECT_FALSE(Window->btnResume->isEnabled());
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(Stop, ClosingTheWindowDuringARunDoesNoAfterDoneAction)
{
    ASSERT_NO_FATAL_FAILURE(StartWithASlowFirstRow());
    bool canClose = false;
    Window->FormCloseQuery(Window.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Window->DURUR.Terminated());
    HandleEventsFor(1500);
    EXPECT_TRUE(Actions.Calls.empty());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}
