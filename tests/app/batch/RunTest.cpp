// A whole run through the window: rows on two workers, progress into the
// rows, pause and resume, the after-done action of each choice, and progress
// for rows that are not there.

#include <QFile>
#include <mutex>
#include <set>
#include <thread>

#include "tests/app/batch/BatchWindow.h"

namespace {

using TKind = TRecordingSystemActions::TKind;
using TCall = TRecordingSystemActions::TCall;

}  // namespace

TEST_F(TBatchWindow, ThreeRowsOnTwoWorkersNeverConvertMoreThanTwoAndAllReachTheEnd)
{
    FilesAtOnce(2);
    AddRow(CopyClip("mpeg4_mp2.avi", "a.avi"), 200);
    AddRow(CopyClip("h264_aac.mp4", "b.mp4"), 100);
    AddRow(CopyClip("mpeg2_mp2.ts", "c.ts"), 202);

    // A worker calls the window with its progress and waits; its end comes
    // through the component's own thread, recorded here as it passes.
    std::mutex lock;
    std::set<int> ended;
    Form->DURUR.SetOnTerminate([&](TCustomFFmpegVCL* sender, const TTerminateInfo& info) {
        {
            std::lock_guard guard(lock);
            ended.insert(info.TaskIndex);
        }
        Form->DURURTerminate(sender, info);
    });
    std::set<int> started;
    size_t mostConverting = 0;
    Form->DURUR.SetOnProgress([&](TCustomFFmpegVCL* sender, PProgressInfo info) {
        if (started.insert(info->TaskIndex).second) {
            // A worker starts the next task after the end of its last one
            // has been raised: give that end a moment to pass.
            size_t converting = 0;
            for (int wait = 0; wait < 2000; ++wait) {
                {
                    std::lock_guard guard(lock);
                    converting = 0;
                    for (int task : started)
                        converting += ended.count(task) == 0;
                }
                if (converting <= 2)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            mostConverting = std::max(mostConverting, converting);
        }
        Form->DURURProgress(sender, info);
    });

    Form->btnStartClick();
    EXPECT_TRUE(Form->BatchRunning());
    EXPECT_FALSE(Form->btnStart->isEnabled());
    EXPECT_TRUE(Form->btnStop->isEnabled());
    EXPECT_TRUE(Form->btnPause->isEnabled());
    EXPECT_FALSE(Form->bsSkinOfficeComboBox1->isEnabled());
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(started, (std::set<int>{0, 1, 2}));
    EXPECT_LE(mostConverting, 2u);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(SubItem(row, siProgress), "100%") << row;
        EXPECT_EQ(SubItem(row, siCurrentTime), "00:00:02") << row;
        EXPECT_TRUE(SubItem(row, siCurrentSize).endsWith("MB")) << row;
    }
    // Unlocked, the tasks gone, the default action done once.
    EXPECT_EQ(Form->DURUR.TasksCount(), 0);
    EXPECT_TRUE(Form->bsSkinButton2->isEnabled());
    EXPECT_TRUE(Form->btnAdd->isEnabled());
    EXPECT_TRUE(Form->btnClear->isEnabled());
    EXPECT_FALSE(Form->btnRemove->isEnabled());
    EXPECT_FALSE(Form->btnStop->isEnabled());
    EXPECT_FALSE(Form->btnPause->isEnabled());
    EXPECT_TRUE(Form->bsSkinOfficeComboBox1->isEnabled());
    HandleEventsFor(200);
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, Out()}}));
    EXPECT_TRUE(Dialogs.Messages().empty());
}

TEST_F(TBatchWindow, PauseHoldsTheProgressAndResumeLetsTheRunEnd)
{
    AddSlowRow(CopyClip("mpeg4_mp2.avi", "a.avi"));
    CountProgress();
    Form->btnStartClick();
    ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));

    Form->bsSkinButton11Click();
    EXPECT_TRUE(Form->bsSkinButton11->isHidden());
    EXPECT_FALSE(Form->bsSkinButton12->isHidden());
    EXPECT_FALSE(Form->btnPause->isEnabled());
    EXPECT_TRUE(Form->btnResume->isEnabled());
    EXPECT_TRUE(Form->btnStop->isEnabled());
    HandleEventsFor(200);
    const int reports = ProgressCounts[0];
    const QString percent = SubItem(0, siProgress);
    HandleEventsFor(600);
    EXPECT_EQ(ProgressCounts[0], reports);
    EXPECT_EQ(SubItem(0, siProgress), percent);
    EXPECT_TRUE(Form->BatchRunning());

    Form->bsSkinButton12Click();
    EXPECT_FALSE(Form->bsSkinButton11->isHidden());
    EXPECT_TRUE(Form->btnPause->isEnabled());
    EXPECT_FALSE(Form->btnResume->isEnabled());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_GT(ProgressCounts[0], reports);
    EXPECT_EQ(SubItem(0, siProgress), "100%");
}

TEST_F(TBatchWindow, EachAfterDoneChoiceIsDoneOnce)
{
    // The completion sound the build places beside the executable.
    const QString built = qEnvironmentVariable("MORVIK_APP_DIR") + "/sounds/ring001.wav";
    QFile sound(built);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly)) << built.toStdString();
    const QByteArray header = sound.read(44);
    EXPECT_EQ(header.mid(0, 4), "RIFF");
    EXPECT_EQ(header.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(header.mid(36, 4), "data");
    EXPECT_GT(sound.size(), 1000);
    const QString ours = ProgramDir.filePath("sounds/ring001.wav");
    QDir().mkpath(ProgramDir.filePath("sounds"));
    ASSERT_TRUE(QFile::copy(built, ours));

    const struct {
        TbsSkinCheckRadioBox* Radio;
        std::vector<TCall> Calls;
    } cases[] = {
        {Options->bsSkinCheckRadioBox1, {{TKind::Open, Out()}}},
        {Options->bsSkinCheckRadioBox2, {{TKind::PowerOff, {}}}},
        {Options->bsSkinCheckRadioBox4, {{TKind::PlaySound, ours}}},
        {Options->bsSkinCheckRadioBox5, {}},
    };
    AddRow(CopyClip("mpeg4_mp2.avi", "a.avi"), 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Radio->Caption().toStdString());
        Actions.Calls.clear();
        AfterDone(c.Radio);
        Form->btnStartClick();
        ASSERT_TRUE(WaitForEnd());
        HandleEventsFor(100);
        EXPECT_EQ(Actions.Calls, c.Calls);
    }
}

TEST_F(TBatchWindow, WithoutTheSoundFileNothingPlays)
{
    Form->Button29Click();
    EXPECT_TRUE(Actions.Calls.empty());
}

TEST_F(TBatchWindow, ProgressAndEndsForRowsThatAreNotThereAreIgnored)
{
    AddRow(CopyClip("mpeg4_mp2.avi", "a.avi"), 200);
    for (int index : {1, 7, -2}) {
        TProgressInfo info;
        info.TaskIndex = index;
        info.CurrentDuration = 1000000;
        info.TotalDuration = 2000000;
        EXPECT_NO_THROW(Form->DURURProgress(&Form->DURUR, &info)) << index;
        EXPECT_NO_THROW(Form->HandleTermination({index, true, false, {}})) << index;
    }
    EXPECT_EQ(SubItem(0, siProgress), "");
    EXPECT_TRUE(Dialogs.Messages().empty());
}
