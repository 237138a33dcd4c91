// Terminations reach the window on the main thread: a failed task shows one
// box under the application's title with the engine's message, the run's
// later failures join it while the rows show their ends, the after-done
// action waits until the box is closed, and a notification still queued
// when the window goes reaches nothing. The box does not block the window:
// pause and Stop work while it is open, and once it is closed the run's
// later failures open no other box.

#include "tests/app/support/BatchWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "vcl/core/Application.h"

namespace {

class Terminations : public TBatchWindow {
protected:
    // One worker: a.avi converts, b.avi fails (a folder takes its output's
    // name while a.avi reports), the slow c.avi converts, and d.avi, when
    // given, fails after it. The failure box stays open until closed here.
    void StartWithAnEarlyFailure(bool ALateFailure)
    {
        FilesAtOnce(1);
        AddClip("a.avi");
        AddClip("b.avi");
        AddSlowClip("c.avi");
        if (ALateFailure)
            AddClip("d.avi");
        Window->DURUR.SetOnProgress([this](TCustomFFmpegVCL* sender, PProgressInfo info) {
            for (const char* failing : {"b.mp3", "d.mp3"})
                QDir().mkpath(QString::fromStdString(OutFile(QString::fromLatin1(failing))));
            Window->DURURProgress(sender, info);
        });
        BatchDialogs.HoldBoxesOpen = true;
        Window->btnStartClick();
        ASSERT_TRUE(WaitUntil([this] { return BatchDialogs.OpenBoxes() == 1; }));
    }
};

}  // namespace

TEST_F(Terminations, AFailedTaskShowsOneBoxAndTheEndWaitsUntilItCloses)
{
    FilesAtOnce(1);
    AddClip("a.avi");
    AddClip("b.avi");
    AddClip("c.avi");
    // The second row's output cannot be opened when its task starts: a
    // folder takes its name while the first task reports (Start itself
    // refuses an output that is a folder already).
    const QString folder = QString::fromStdString(OutFile("b.mp3"));
    Window->DURUR.SetOnProgress([&](TCustomFFmpegVCL* sender, PProgressInfo info) {
        QDir().mkpath(folder);
        Window->DURURProgress(sender, info);
    });

    size_t actionsWhileOpen = 99;
    bool runningWhileOpen = false;
    BatchDialogs.WhileMessageOpen = [&] {
        // The box's own loop runs while the queue comes to its end.
        WaitUntil([this] { return Window->DURUR.Terminated(); });
        HandleEventsFor(300);
        actionsWhileOpen = Actions.Calls.size();
        runningWhileOpen = Window->DURUR.Working();
    };
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);

    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Title, ApplicationTitle());
    EXPECT_EQ(messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(messages[0].Text.contains("b.mp3")) << messages[0].Text.toStdString();
    EXPECT_EQ(actionsWhileOpen, 0u);
    EXPECT_TRUE(runningWhileOpen);
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
    EXPECT_EQ(SubItem(0, siProgress), "100%");
    EXPECT_NE(SubItem(1, siProgress), "100%");
    EXPECT_EQ(SubItem(2, siProgress), "100%");
}

// On a real file: three tasks fail at different times, the converting rows
// between them. The box opens at the first failure and is left open: every
// row shows its end as it comes, the run's end unlocks the commands at once,
// and the one box lists all three failures; the after-done action waits
// until it is closed.
TEST_F(Terminations, FailuresAtDifferentTimesGatherInTheOpenBoxWhileEveryRowShowsItsEnd)
{
    FilesAtOnce(1);
    Window->DURUR.SetProgressInterval(100);
    const QStringList names = {"w0.avi", "f1.avi", "w2.avi", "f3.avi", "w4.avi", "f5.avi"};
    for (const QString& name : names)
        AddReal("avi/sample.avi", name, name == "w0.avi" ? 1104 : 200);
    // The failing rows' outputs cannot be opened when their tasks start: a
    // folder takes each name once the first row reports.
    Window->DURUR.SetOnProgress([&](TCustomFFmpegVCL* sender, PProgressInfo info) {
        for (const char* failing : {"f1.mp3", "f3.mp3", "f5.mp3"})
            QDir().mkpath(QString::fromStdString(OutFile(QString::fromLatin1(failing))));
        Window->DURURProgress(sender, info);
    });

    // The ends after the first failure reach the window once its box is
    // open, however late the box opens on a busy machine.
    std::atomic<bool> boxOpen{false};
    Window->DURUR.SetOnTerminate([&](TCustomFFmpegVCL* sender, const TTerminateInfo& info) {
        Window->DURURTerminate(sender, info);
        for (int wait = 0; info.TaskIndex == 1 && !boxOpen && wait < 30000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });

    const auto ended = [this] {
        int count = 0;
        for (int row = 0; row < RowCount(); ++row)
            count += SubItem(row, siProgress) == "100%" || SubItem(row, siProgress) == "失败";
        return count;
    };
    int endedAtOpen = -1;
    int endedWhileOpen = -1;
    QString textWhileOpen;
    bool stopWhileOpen = true;
    bool pauseWhileOpen = true;
    bool removeWhileOpen = false;
    size_t actionsWhileOpen = 99;
    BatchDialogs.WhileMessageOpen = [&] {
        BatchDialogs.WhileMessageOpen = nullptr;
        boxOpen = true;
        endedAtOpen = ended();
        WaitUntil([this] { return Window->DURUR.Terminated(); });
        HandleEventsFor(300);
        endedWhileOpen = ended();
        textWhileOpen = BatchDialogs.Messages().back().Text;
        stopWhileOpen = Window->btnStop->isEnabled();
        pauseWhileOpen = Window->btnPause->isEnabled();
        removeWhileOpen = Window->btnRemove->isEnabled();
        actionsWhileOpen = Actions.Calls.size();
    };
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);

    EXPECT_EQ(endedAtOpen, 2);
    EXPECT_EQ(endedWhileOpen, 6);
    EXPECT_FALSE(stopWhileOpen);
    EXPECT_FALSE(pauseWhileOpen);
    EXPECT_TRUE(removeWhileOpen);
    EXPECT_EQ(actionsWhileOpen, 0u);
    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, textWhileOpen);
    for (int row = 0; row < RowCount(); ++row) {
        const bool fails = names[row].startsWith('f');
        EXPECT_EQ(SubItem(row, siProgress), fails ? "失败" : "100%") << row;
        EXPECT_EQ(messages[0].Text.count(Row(row)->Caption() + QLatin1Char('\n')), fails ? 1 : 0)
            << row;
    }
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
}

TEST_F(Terminations, PauseAndStopWorkWhileTheFailureBoxIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAnEarlyFailure(false));
    ASSERT_TRUE(WaitUntil([this] { return SubItem(2, siProgress).endsWith('%'); }));
    EXPECT_EQ(SubItem(1, siProgress), "失败");
    Window->bsSkinButton11Click();
    EXPECT_TRUE(Window->btnResume->isEnabled());
    Window->bsSkinButton12Click();
    ASSERT_TRUE(Window->btnStop->isEnabled());
    Window->bsSkinButton10Click();
    ASSERT_TRUE(WaitForStop());
    ASSERT_TRUE(WaitUntil([this] { return SubItem(2, siProgress) == "已停止"; }));
    HandleEventsFor(100);
    // The run's end waits for the box, which is still open.
    EXPECT_EQ(BatchDialogs.OpenBoxes(), 1u);
    EXPECT_TRUE(Actions.Calls.empty());
    BatchDialogs.CloseBoxes();
    ASSERT_TRUE(WaitUntil([this] { return !Actions.Calls.empty(); }));
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
    EXPECT_EQ(BatchDialogs.Messages().size(), 1u);
}

TEST_F(Terminations, AFailureAfterTheBoxIsClosedOpensNoOtherBox)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAnEarlyFailure(true));
    BatchDialogs.CloseBoxes();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(WaitUntil([this] { return !Actions.Calls.empty(); }));
    EXPECT_EQ(SubItem(3, siProgress), "失败");
    EXPECT_FALSE(Row(3)->toolTip(siProgress + 1).isEmpty());
    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.contains("b.avi")) << messages[0].Text.toStdString();
    EXPECT_FALSE(messages[0].Text.contains("d.avi")) << messages[0].Text.toStdString();
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
}

TEST_F(Terminations, ANotificationQueuedWhenTheWindowGoesReachesNothing)
{
    AddClip("a.avi");
    Window->FTerminationHandover.BeginRun();
    Window->DURURTerminate(&Window->DURUR, {0, true, true, "late failure"});
    Window->DURURTerminate(&Window->DURUR, {-1, true, false, {}});
    Window->Form5 = nullptr;
    Options.reset();
    Window.reset();
    HandleEventsFor(200);
    EXPECT_TRUE(Actions.Calls.empty());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
}
