// Terminations reach the window on the main thread: a failed task shows one
// box under the application's title with the engine's message, the queue's
// end waits until the box is closed, and a notification still queued when
// the window goes reaches nothing.

#include "tests/app/support/BatchWindow.h"

#include "vcl/core/Application.h"

namespace {

using Terminations = TBatchWindow;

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
