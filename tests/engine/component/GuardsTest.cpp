// What the component refuses: operations while working, bad task indexes,
// files beyond a task's limit; and the progress interval's floor.

#include "tests/engine/component/FakeTasks.h"

// LoopUntilStopped keeps each task running until it is stopped, so the component stays working
// through every case; Start(1) with two tasks runs t0 and leaves t1 waiting.
TEST(ComponentGuards, OperationsWhileWorkingRaiseWithTheirNames)
{
    TTerminateLog log;
    TFakeComponent component;
    component.NextBody = LoopUntilStopped;
    log.Attach(component);
    ASSERT_EQ(component.AddReadyTask("t0"), 0);
    ASSERT_EQ(component.AddReadyTask("t1"), 1);
    component.Start(1);

    // Each case pairs the exact message with the call expected to raise it; Start appears here
    // too, under the name StartTask.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Cannot AddTask while working.", [&] { component.AddTask("x.avi"); }},
        {"Cannot AddInputFile while working.", [&] { component.AddInputFile(0, "x.avi"); }},
        {"Cannot SetOutputFile while working.", [&] { component.SetOutputFile(0, "x.mp4"); }},
        {"Cannot Exchange while working.", [&] { component.Exchange(0, 1); }},
        {"Cannot RemoveTask while working.", [&] { component.RemoveTask(1); }},
        {"Cannot StartTask while working.", [&] { component.Start(1); }},
        {"Cannot ClearTasks while working.", [&] { component.ClearTasks(); }},
    };
    for (const auto& [message, operation] : cases) {
        try {
            operation();
            // Reached only when the call returned normally; the failure is recorded and the loop
            // goes on to the remaining cases.
            ADD_FAILURE() << "no exception for " << message;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // No refused call changed the list, not even RemoveTask or ClearTasks.
    EXPECT_EQ(component.TasksCount(), 2);

    component.Stop(true);
    // WaitFinal returns once the notification with index -1 arrives, so the run has ended before
    // the next checks.
    ASSERT_TRUE(log.WaitFinal());
    // Ended but not cleared: still working.
    EXPECT_THROW(component.AddTask("x.avi"), Exception);
    // ClearTasks ends the working state, so AddTask is accepted again and numbering restarts at 0.
    component.ClearTasks();
    EXPECT_EQ(component.AddTask("x.avi"), 0);
}

// With one task, 0 is the only valid index; each case carries the index the message must name,
// such as -1 for Exchange(0, -1).
TEST(ComponentGuards, BadTaskIndexesRaiseTheListError)
{
    TFakeComponent component;
    ASSERT_EQ(component.AddReadyTask("t0"), 0);
    const std::pair<int, std::function<void()>> cases[] = {
        {1, [&] { component.RemoveTask(1); }},
        {-1, [&] { component.Exchange(0, -1); }},
        {5, [&] { component.AddInputFile(5, "x.avi"); }},
        {2, [&] { component.SetOutputFile(2, "x.mp4"); }},
        {3, [&] { component.GetTaskAVProbe(3, 0); }},
    };
    for (const auto& [index, operation] : cases) {
        try {
            operation();
            ADD_FAILURE() << "no exception for index " << index;
        } catch (const EListError& e) {
            EXPECT_EQ(std::string(e.what()), Format("List index out of bounds (%d)", index));
        }
    }
    // The failed calls neither added nor removed a task.
    EXPECT_EQ(component.TasksCount(), 1);
}

TEST(ComponentGuards, FilesBeyondTheTaskLimitAreRefused)
{
    TFakeComponent component;
    ASSERT_EQ(component.AddReadyTask("t0"), 0);  // limit 20
    // AddReadyTask gave the task its first output; outputs 1 to 19 bring it to 20, the limit, so
    // the next call makes a 21st and is refused.
    for (int i = 1; i < 20; ++i)
        ASSERT_TRUE(component.SetOutputFile(0, Format("o%d.mp4", i)));
    EXPECT_FALSE(component.SetOutputFile(0, "over.mp4"));
    EXPECT_EQ(component.LastErrMsg(), "max output files 20 reached");

    // Task 1 is created after this call, so its limit is 2: a.avi and b.avi fill it and c.avi is
    // the third.
    component.SetCustomMaxFiles(2);
    ASSERT_EQ(component.AddTask("a.avi"), 1);
    EXPECT_TRUE(component.AddInputFile(1, "b.avi"));
    EXPECT_FALSE(component.AddInputFile(1, "c.avi"));
    EXPECT_EQ(component.LastErrMsg(), "max input files 2 reached");

    // A limit the transcoder cannot take leaves AddTask as its exception.
    component.SetCustomMaxFiles(513);
    // The refused AddTask leaves no task behind: the count stays at 2.
    EXPECT_THROW(component.AddTask("d.avi"), EAssertionFailed);
    EXPECT_EQ(component.TasksCount(), 2);
}

TEST(ComponentGuards, FailedOpeningsLeaveNoTaskAndKeepTheReasonWithItsKind)
{
    TFakeComponent component;
    ASSERT_EQ(component.AddReadyTask("t0"), 0);
    // Created.back() is the task made by AddReadyTask; FailOpen makes its OpenOutputFile fail with
    // EACCES for that name.
    component.Created.back()->FailOpen = "locked.mp4";
    EXPECT_FALSE(component.SetOutputFile(0, "locked.mp4"));
    EXPECT_EQ(component.LastErrMsg(), "locked.mp4: Permission denied");
    EXPECT_EQ(component.LastErrCode(), AVERROR(EACCES));
    // The second output record keeps an empty name after the failed opening.
    EXPECT_EQ(component.Created.back()->OutputOptions(1)->FileName, "");

    // A failed input leaves no task behind.
    struct TFailingComponent : TFakeComponent {
        // FailOpen must be set before AddTask opens the input, so it is set here, on the task the
        // base call just recorded in Created.
        std::unique_ptr<TFFmpeg> CreateTask(int AMaxFiles) override
        {
            auto task = TFakeComponent::CreateTask(AMaxFiles);
            Created.back()->FailOpen = "missing.avi";
            return task;
        }
    } failing;
    // The input fails to open inside AddTask, which returns -1; the error text and code are kept
    // on the component.
    EXPECT_EQ(failing.AddTask("missing.avi"), -1);
    EXPECT_EQ(failing.LastErrMsg(), "missing.avi: No such file or directory");
    EXPECT_EQ(failing.LastErrCode(), AVERROR(ENOENT));
    EXPECT_EQ(failing.TasksCount(), 0);
}

TEST(ComponentGuards, ProgressIntervalHasAFloorAndReachesTheTasks)
{
    // Pairs of value set and value stored: anything under 100, negatives included, becomes 100;
    // 100 and above stay as given.
    const std::pair<int, int> cases[] = {{50, 100}, {100, 100}, {101, 101}, {250, 250}, {-5, 100}};
    for (const auto& [value, stored] : cases) {
        TFakeComponent component;
        component.SetProgressInterval(value);
        EXPECT_EQ(component.ProgressInterval(), stored) << value;
    }

    TTerminateLog log;
    TFakeComponent component;
    // Atomic because the body writes it on a task thread while the test reads it afterwards.
    std::atomic<int64_t> interval{0};
    component.NextBody = [&](TFakeTask& ATask) { interval = ATask.ReportInterval; };
    log.Attach(component);
    component.SetProgressInterval(250);
    ASSERT_EQ(component.AddReadyTask("t0"), 0);
    component.Start(1);
    ASSERT_TRUE(log.WaitFinal());
    // The task gets the component's interval times 1000: 250 becomes 250000.
    EXPECT_EQ(interval, 250000);
}
