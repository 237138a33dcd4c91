// Stopping the queue: waiting tasks are ended, running ones stopped, the final
// notification follows; a stop on the main thread keeps the workers' calls
// into the main thread moving, and nothing frees the tasks it walks.

#include "tests/engine/component/FakeTasks.h"

TEST(ComponentStop, WaitingStopEndsRunningAndWaitingTasks)
{
    TTerminateLog log;
    TFakeComponent component;
    std::atomic<int> running{0};
    component.NextBody = [&](TFakeTask& ATask) {
        ++running;
        LoopUntilStopped(ATask);
    };
    log.Attach(component);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

    component.Start(2);
    ASSERT_TRUE(WaitUntil([&] { return running == 2; }));
    component.Stop(true);
    ASSERT_TRUE(log.WaitFinal());

    EXPECT_EQ(running, 2);  // the waiting tasks never ran
    const auto infos = log.Take();
    ASSERT_EQ(infos.size(), 5u);
    EXPECT_EQ(infos.back().TaskIndex, -1);
    std::vector<int> seen;
    for (size_t i = 0; i + 1 < infos.size(); ++i) {
        seen.push_back(infos[i].TaskIndex);
        EXPECT_FALSE(infos[i].Finished);
        EXPECT_FALSE(infos[i].Exception);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(log.Overlaps, 0);
}

// Workers hand progress to the main thread and wait for it while holding the
// progress lock; the main thread stops, pauses and destroys meanwhile.
TEST(ComponentStop, MainThreadWaitsDoNotBlockProgressHandedToIt)
{
    TTerminateLog log;
    std::atomic<int> reports{0};
    {
        TFakeComponent component;
        component.NextBody = [](TFakeTask& ATask) {
            for (int frame = 0; !ATask.Broken(); ++frame) {
                ATask.PausePoint();
                ATask.Report(frame);
            }
        };
        component.SetOnProgress([&](TCustomFFmpegVCL*, PProgressInfo AInfo) {
            EXPECT_TRUE(MainThread::IsMainThread());
            EXPECT_GE(AInfo->TaskIndex, 0);
            ++reports;
        });
        log.Attach(component);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

        component.Start(3);
        ASSERT_TRUE(WaitUntil([&] { return reports > 20; }));
        component.Pause();
        component.Resume();
        component.Stop(true);
        ASSERT_TRUE(log.WaitFinal());

        // And once more with a stop left to the destructor.
        component.ClearTasks();
        ASSERT_EQ(component.AddReadyTask("t"), 0);
        component.Start(1);
        const int before = reports;
        ASSERT_TRUE(WaitUntil([&] { return reports > before + 5; }));
    }
    SUCCEED();
}

// A notification handled on the main thread while Stop waits there tries to
// remove or clear the tasks Stop is walking: both are refused.
TEST(ComponentStop, RemovingOrClearingWhileAStopIsUnderWayIsRefused)
{
    TFakeComponent component;
    std::mutex lock;  // guards refusals
    std::vector<std::string> refusals;
    component.SetOnTerminate([&](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
        if (AInfo.TaskIndex != 0)
            return;
        MainThread::Synchronize([&] {
            for (const auto& attempt : {std::function<void()>([&] { component.RemoveTask(0); }),
                                        std::function<void()>([&] { component.ClearTasks(); })}) {
                try {
                    attempt();
                } catch (const Exception& e) {
                    std::lock_guard guard(lock);
                    refusals.push_back(e.what());
                }
            }
        });
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

    // Never started: each task is ended by a thread of its own, whose
    // notification reaches the main thread while Stop waits.
    component.Stop(true);

    EXPECT_EQ(refusals, (std::vector<std::string>{"Cannot RemoveTask while working.",
                                                  "Cannot ClearTasks while working."}));
    EXPECT_EQ(component.TasksCount(), 3);
    component.ClearTasks();
    EXPECT_EQ(component.TasksCount(), 0);
}

// Tasks ended by a stop before any Start are not run again, but still report,
// so the queue reaches its final notification.
TEST(ComponentStop, TasksEndedBeforeStartReportAgainWhenStarted)
{
    for (int threads : {0, 1}) {
        TTerminateLog before;
        TFakeComponent component;
        std::atomic<int> runs{0};
        component.NextBody = [&](TFakeTask& ATask) {
            ++runs;
            ATask.SetFinished(true);
        };
        before.Attach(component);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);
        component.Stop(true);
        ASSERT_TRUE(before.WaitFinal());
        EXPECT_FALSE(component.Working());

        TTerminateLog after;
        after.Attach(component);
        ASSERT_EQ(component.AddReadyTask("t2"), 2);
        component.Start(threads);
        ASSERT_TRUE(after.WaitFinal()) << threads;
        EXPECT_EQ(after.Indexes(), (std::vector<int>{0, 1, 2, -1})) << threads;
        const auto infos = after.Take();
        EXPECT_FALSE(infos[0].Finished);
        EXPECT_TRUE(infos[2].Finished);
        EXPECT_EQ(runs, 1);
    }
}
