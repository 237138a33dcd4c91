// Start makes the rows' tasks on workers side by side and returns at once;
// they join the queue in row order, each with its row's input and output.
// Stop or closing the window while they are made ends the run at once: a
// Stop as a run whose every task was stopped before it began, and the next
// Start runs as after any other run.

#include <QFile>
#include <mutex>

#include "tests/app/support/BatchWindow.h"

namespace {

class StartPreparation : public TBatchWindow {
protected:
    static int64_t Duration(const std::string& path)
    {
        TAVProbe probe;
        EXPECT_TRUE(probe.LoadFile(path)) << path << ": " << probe.LastErrMsg();
        return probe.FileStreamInfo().Duration;
    }
};

}  // namespace

TEST_F(StartPreparation, TasksMadeSideBySideRunInRowOrderEachWithItsRowsFiles)
{
    FilesAtOnce(1);
    // Sound of 5, 1, 4, 2 and 8 seconds: an output holds its own row's.
    const std::vector<std::pair<const char*, QString>> rows = {{"tone.ogg", "r0.ogg"},
                                                               {"pcm_u8.wav", "r1.wav"},
                                                               {"busy_mp2.avi", "r2.avi"},
                                                               {"mpeg4_mp2.avi", "r3.avi"},
                                                               {"vp8_sparse_keys.webm", "r4.webm"}};
    for (const auto& [clip, name] : rows)
        Add(Input(clip, name), 200);
    std::mutex lock;
    std::vector<int> ended;
    Window->DURUR.SetOnTerminate([&](TCustomFFmpegVCL* sender, const TTerminateInfo& info) {
        {
            std::lock_guard guard(lock);
            ended.push_back(info.TaskIndex);
        }
        Window->DURURTerminate(sender, info);
    });

    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);
    EXPECT_EQ(ended, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    for (int row = 0; row < RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(SubItem(row, siProgress), "100%");
        const std::string output = OutFile(SubItem(row, siOutputName));
        EXPECT_EQ(output, OutFile(QStringLiteral("r%1.mp3").arg(row)));
        EXPECT_NEAR(Duration(output), Duration(Row(row)->Caption().toStdString()), 300000);
    }
}

TEST_F(StartPreparation, StopOrClosingWhileTheTasksAreMadeEndsTheRunAtOnce)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "stop");
        RemoveAllRows();
        Actions.Calls.clear();
        for (int i = 0; i < 6; ++i)
            AddClip(QStringLiteral("s%1.avi").arg(i));
        Window->btnStartClick();
        ASSERT_TRUE(Window->StartPrepares());
        if (closing) {
            bool canClose = false;
            Window->FormCloseQuery(Window.get(), canClose);
            HandleEventsFor(300);
            EXPECT_TRUE(Actions.Calls.empty());
            EXPECT_EQ(Window->DURUR.TasksCount(), 0);
            EXPECT_TRUE(BatchDialogs.Messages().empty());
            continue;
        }
        Window->bsSkinButton10Click();
        EXPECT_FALSE(Window->StartPrepares());
        ASSERT_TRUE(WaitForStop());
        EXPECT_FALSE(Window->DURUR.Working());
        EXPECT_EQ(Window->DURUR.TasksCount(), 0);
        for (int row = 0; row < RowCount(); ++row)
            EXPECT_EQ(SubItem(row, siProgress), "已停止") << row;
        EXPECT_FALSE(Window->btnStop->isEnabled());
        EXPECT_FALSE(Window->btnPause->isEnabled());
        EXPECT_TRUE(Window->bsSkinButton2->isEnabled());
        EXPECT_TRUE(Window->btnAdd->isEnabled());
        EXPECT_TRUE(Window->bsSkinButton8->isEnabled());
        HandleEventsFor(300);
        EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
        EXPECT_TRUE(BatchDialogs.Messages().empty());
        EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());

        Window->bsSkinButton2Click();
        ASSERT_TRUE(WaitForEnd());
        HandleEventsFor(100);
        for (int row = 0; row < RowCount(); ++row)
            EXPECT_EQ(SubItem(row, siProgress), "100%") << row;
    }
}
