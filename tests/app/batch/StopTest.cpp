// Stop during a run: the workers end, tasks that never started write
// nothing, existing files keep their bytes, the stopped run's end is handled
// once Stop is through (its after-done action included, but never a
// shut-down) and never reaches a run started after it; its rows say
// "已停止" and the size of what their output's name holds. Closing the window
// during a run does no after-done action.

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "app/rows/RowTexts.h"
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
    bool canClose = false;
    Window->FormCloseQuery(Window.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Window->DURUR.Terminated());
    HandleEventsFor(1500);
    EXPECT_TRUE(Actions.Calls.empty());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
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
