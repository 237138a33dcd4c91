// The relays of the tasks' picture events and the post hooks the component
// gives its tasks.

#include "tests/engine/component/FakeTasks.h"

// NextBody runs as each task's body. Task 0 asked for a hook through its output, so only it gets
// OnCustomHook. answers[0] being (false, true) shows that the handler's writes to the info reach
// the task's own update and stop variables.
TEST(ComponentEvents, CustomHookRunsInTheTaskAndItsAnswersGoBack)
{
    TTerminateLog log;
    TFakeComponent component;
    std::mutex lock;                             // guards answers
    std::vector<std::pair<bool, bool>> answers;  // per task: Update, StopHook
    std::vector<bool> hooked;
    component.NextBody = [&](TFakeTask& ATask) {
        bool update = true, stop = false;
        const bool has = static_cast<bool>(ATask.OnCustomHook);
        if (has)
            ATask.OnCustomHook(&ATask, nullptr, 7, 280000, update, stop);
        std::lock_guard guard(lock);
        hooked.push_back(has);
        answers.emplace_back(update, stop);
    };
    // The starting thread's id is recorded so the handler can check that it runs on some other
    // thread.
    const pid_t mainThread = gettid();
    component.SetOnCustomHook([&](TCustomFFmpegVCL*, PHookInfo AInfo) {
        EXPECT_NE(gettid(), mainThread);  // never handed to the main thread
        EXPECT_EQ(AInfo->TaskIndex, 0);
        EXPECT_EQ(AInfo->FrameNumber, 7);
        EXPECT_EQ(AInfo->PTS, 280000);
        EXPECT_TRUE(AInfo->Update);
        EXPECT_FALSE(AInfo->StopHook);
        AInfo->Update = false;
        AInfo->StopHook = true;
    });
    log.Attach(component);
    ASSERT_EQ(component.AddTask("a.avi"), 0);
    ASSERT_TRUE(component.SetOutputFile(0, "a.mp4", std::string("hook")));
    ASSERT_EQ(component.AddReadyTask("b"), 1);  // no hook asked for

    component.Start(1);
    // WaitFinal blocks until the component's final event has come, and only then are hooked and
    // answers read.
    ASSERT_TRUE(log.WaitFinal());

    EXPECT_EQ(hooked, (std::vector<bool>{true, false}));
    EXPECT_EQ(answers[0], std::make_pair(false, true));
}

TEST(ComponentEvents, PreviewBitmapsReachTheMainThreadUnlessToldOtherwise)
{
    // The test runs once with each setting. The handler's thread must match the setting, and the
    // preview bitmap must arrive exactly once per run.
    for (bool mainThread : {true, false}) {
        TTerminateLog log;
        TFakeComponent component;
        component.NextBody = [](TFakeTask& ATask) {
            if (ATask.OnPreviewBitmap)
                ATask.OnPreviewBitmap(&ATask, nullptr, 3, 120000);
        };
        std::atomic<int> calls{0};
        component.SetTriggerEventInMainThread(mainThread);
        component.SetOnPreviewBitmap([&](TCustomFFmpegVCL*, const TPreviewInfo& AInfo) {
            EXPECT_EQ(MainThread::IsMainThread(), mainThread);
            EXPECT_EQ(AInfo.TaskIndex, 0);
            EXPECT_EQ(AInfo.FrameNumber, 3);
            EXPECT_EQ(AInfo.PTS, 120000);
            ++calls;
        });
        log.Attach(component);
        ASSERT_EQ(component.AddReadyTask("a"), 0);
        component.Start(1);
        ASSERT_TRUE(log.WaitFinal());
        EXPECT_EQ(calls, 1);
    }
}

TEST(ComponentEvents, PreviewSwitchesReachExistingAndNewTasks)
{
    TFakeComponent component;
    ASSERT_EQ(component.AddReadyTask("a"), 0);
    // SetPreview changes the post hooks of the task that already exists. SetPreviewBitmap, made
    // before "b" is added, reaches "b" when it is created.
    component.SetPreview(true);
    EXPECT_EQ(component.Created[0]->PostHooks(), PostHookBit(phPreview));
    component.SetPreviewBitmap(true);
    ASSERT_EQ(component.AddReadyTask("b"), 1);
    EXPECT_EQ(component.Created[1]->PostHooks(), PostHookBit(phPreview) | PostHookBit(phBitmap));
    // Turning preview off removes phPreview from every created task, while phBitmap stays, and
    // each switch reads back independently.
    component.SetPreview(false);
    for (TFakeTask* task : component.Created)
        EXPECT_EQ(task->PostHooks(), PostHookBit(phBitmap));
    EXPECT_FALSE(component.Preview());
    EXPECT_TRUE(component.PreviewBitmap());
}
