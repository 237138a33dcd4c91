// A whole run through the window: rows on two workers, progress into the
// rows, pause and resume, the after-done action of each choice, progress
// for rows that are not there, and the list's commands before, during and
// after a run.

#include <QFile>
#include <mutex>
#include <set>
#include <thread>

#include "tests/app/support/BatchWindow.h"

namespace {

using BatchRun = TBatchWindow;

}  // namespace

TEST_F(BatchRun, ThreeRowsOnTwoWorkersNeverConvertMoreThanTwoAndAllReachTheEnd)
{
    FilesAtOnce(2);
    Add(Input("mpeg4_mp2.avi", "a.avi"), 200);
    Add(Input("h264_aac.mp4", "b.mp4"), 100);
    Add(Input("mpeg2_mp2.ts", "c.ts"), 202);

    // A worker calls the window with its progress and waits; its end comes
    // through the component's own thread, recorded here as it passes.
    std::mutex lock;
    std::set<int> ended;
    Window->DURUR.SetOnTerminate([&](TCustomFFmpegVCL* sender, const TTerminateInfo& info) {
        {
            std::lock_guard guard(lock);
            ended.insert(info.TaskIndex);
        }
        Window->DURURTerminate(sender, info);
    });
    std::set<int> started;
    size_t mostConverting = 0;
    Window->DURUR.SetOnProgress([&](TCustomFFmpegVCL* sender, PProgressInfo info) {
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
        Window->DURURProgress(sender, info);
    });

    Window->btnStartClick();
    ASSERT_TRUE(WaitForQueue());
    EXPECT_TRUE(Window->DURUR.Working());
    EXPECT_FALSE(Window->btnStart->isEnabled());
    EXPECT_TRUE(Window->btnStop->isEnabled());
    EXPECT_TRUE(Window->btnPause->isEnabled());
    EXPECT_FALSE(Window->bsSkinOfficeComboBox1->isEnabled());
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(started, (std::set<int>{0, 1, 2}));
    EXPECT_LE(mostConverting, 2u);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(SubItem(row, siProgress), "100%") << row;
        EXPECT_EQ(SubItem(row, siCurrentTime), "00:00:02") << row;
        EXPECT_TRUE(SubItem(row, siCurrentSize).endsWith("MB")) << row;
    }
    // Unlocked, the tasks gone, the default action done once.
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    EXPECT_TRUE(Window->bsSkinButton2->isEnabled());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    EXPECT_TRUE(Window->btnClear->isEnabled());
    // The rows can be edited again at once.
    EXPECT_TRUE(Window->btnRemove->isEnabled());
    EXPECT_FALSE(Window->btnStop->isEnabled());
    EXPECT_FALSE(Window->btnPause->isEnabled());
    EXPECT_TRUE(Window->bsSkinOfficeComboBox1->isEnabled());
    // The entry on show, of the last row added, has no video.
    ExpectListsOfAnEntryWithoutVideo();
    HandleEventsFor(200);
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}

TEST_F(BatchRun, PauseHoldsTheProgressAndResumeLetsTheRunEnd)
{
    AddSlowClip("a.avi");
    CountProgress();
    Window->btnStartClick();
    ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));

    Window->bsSkinButton11Click();
    EXPECT_TRUE(Window->bsSkinButton11->isHidden());
    EXPECT_FALSE(Window->bsSkinButton12->isHidden());
    EXPECT_FALSE(Window->btnPause->isEnabled());
    EXPECT_TRUE(Window->btnResume->isEnabled());
    EXPECT_TRUE(Window->btnStop->isEnabled());
    HandleEventsFor(200);
    const int reports = ProgressCounts[0];
    const QString percent = SubItem(0, siProgress);
    HandleEventsFor(600);
    EXPECT_EQ(ProgressCounts[0], reports);
    EXPECT_EQ(SubItem(0, siProgress), percent);
    EXPECT_TRUE(Window->DURUR.Working());

    Window->bsSkinButton12Click();
    EXPECT_FALSE(Window->bsSkinButton11->isHidden());
    EXPECT_TRUE(Window->btnPause->isEnabled());
    EXPECT_FALSE(Window->btnResume->isEnabled());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_GT(ProgressCounts[0], reports);
    EXPECT_EQ(SubItem(0, siProgress), "100%");
}

TEST_F(BatchRun, EachAfterDoneChoiceIsDoneOnce)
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
    const QString ours = Folder.filePath("sounds/ring001.wav");
    QDir().mkpath(Folder.filePath("sounds"));
    ASSERT_TRUE(QFile::copy(built, ours));

    const struct {
        TbsSkinCheckRadioBox* Radio;
        std::vector<TCall> Calls;
    } cases[] = {
        {Options->bsSkinCheckRadioBox1, {{TKind::Open, OutputFolder()}}},
        {Options->bsSkinCheckRadioBox2, {{TKind::PowerOff, {}}}},
        {Options->bsSkinCheckRadioBox4, {{TKind::PlaySound, ours}}},
        {Options->bsSkinCheckRadioBox5, {}},
    };
    AddClip("a.avi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Radio->Caption().toStdString());
        Actions.Calls.clear();
        c.Radio->SetChecked(true);
        Window->btnStartClick();
        ASSERT_TRUE(WaitForEnd());
        HandleEventsFor(100);
        EXPECT_EQ(Actions.Calls, c.Calls);
    }
}

TEST_F(BatchRun, WithoutTheSoundFileNothingPlays)
{
    Window->Button29Click();
    EXPECT_TRUE(Actions.Calls.empty());
}

TEST_F(BatchRun, ProgressAndEndsForRowsThatAreNotThereAreIgnored)
{
    AddClip("a.avi");
    for (int index : {1, 7, -2}) {
        TProgressInfo info;
        info.TaskIndex = index;
        info.CurrentDuration = 1000000;
        info.TotalDuration = 2000000;
        EXPECT_NO_THROW(Window->DURURProgress(&Window->DURUR, &info)) << index;
        EXPECT_NO_THROW(Window->HandleTermination({index, true, false, {}})) << index;
    }
    EXPECT_EQ(SubItem(0, siProgress), "");
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}

// The list's commands follow the rows: move and the rest are off on an empty
// list and while a batch runs, and after the batch the selected row can be
// moved, renamed and removed again.
TEST_F(BatchRun, AfterARunTheSelectedRowCanBeMovedRenamedAndRemoved)
{
    const std::vector<QWidget*> listCommands = {Window->bsSkinButton7, Window->bsSkinButton3,
                                                Window->bsSkinButton4, Window->bsSkinButton21,
                                                Window->bsSkinButton8};
    for (QWidget* command : listCommands)
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_FALSE(Window->N111->Enabled());
    AddReal("avi/sample.avi", QStringLiteral("a.avi"));
    AddReal("wav/sample_ima_adpcm.wav", QStringLiteral("b.wav"));
    for (QWidget* command : listCommands)
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();

    Window->btnStartClick();
    ASSERT_TRUE(WaitForQueue());
    for (QWidget* command : listCommands)
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_FALSE(Window->N2221->Enabled());
    ASSERT_TRUE(WaitForEnd());
    for (QWidget* command : listCommands)
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(Window->N111->Enabled());

    Window->lvFiles->SetSelected(Row(0));
    Window->bsSkinButton4->Click();
    EXPECT_TRUE(Row(1)->Caption().endsWith(QStringLiteral("a.avi")));
    Window->bsSkinButton21->Click();
    EXPECT_FALSE(Window->edt->isHidden());
    int escape = Qt::Key_Escape;
    Window->edtKeyDown(Window->edt, escape, {});
    EXPECT_TRUE(Window->edt->isHidden());
    Window->bsSkinButton7->Click();
    ASSERT_EQ(RowCount(), 1);
    EXPECT_TRUE(Row(0)->Caption().endsWith(QStringLiteral("b.wav")));
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}
