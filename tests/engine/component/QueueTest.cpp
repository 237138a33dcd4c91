// Running the queue: list order, the thread limit, the order of the
// termination notifications and clearing the tasks from the final one.

#include <unistd.h>

#include <map>
#include <memory>
#include <set>

#include "engine/transcoder/CodecThreads.h"
#include "tests/engine/component/FakeTasks.h"

namespace {

// Holds each task until the test releases it, and records the order in which
// the tasks began and how many ran at once.
struct TGatedRuns {
    std::mutex Lock;  // guards the fields below
    int Running = 0;
    int MaxRunning = 0;
    std::vector<std::string> Started;
    std::vector<int> CodecThreads;  // of each task begun, in that order
    std::map<std::string, std::unique_ptr<TEvent>> Gates;

    TEvent& Gate(const std::string& AName)
    {
        std::lock_guard lock(Lock);
        auto& gate = Gates[AName];
        if (!gate)
            gate = std::make_unique<TEvent>(true, false);
        return *gate;
    }
    int StartedCount()
    {
        std::lock_guard lock(Lock);
        return static_cast<int>(Started.size());
    }
    TTaskBody Body()
    {
        return [this](TFakeTask& ATask) {
            {
                std::lock_guard lock(Lock);
                Started.push_back(ATask.LastInput);
                CodecThreads.push_back(ATask.CodecThreads);
                MaxRunning = std::max(MaxRunning, ++Running);
            }
            Gate(ATask.LastInput).WaitFor();
            {
                std::lock_guard lock(Lock);
                --Running;
            }
            ATask.SetFinished(true);
        };
    }
};

}  // namespace

TEST(ComponentQueue, FiveTasksOnTwoThreadsStartInListOrderAndNeverExceedTwo)
{
    TGatedRuns runs;
    TTerminateLog log;
    TFakeComponent component;
    component.NextBody = runs.Body();
    log.Attach(component);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i) << component.LastErrMsg();

    component.Start(2);
    ASSERT_TRUE(WaitUntil([&] { return runs.StartedCount() == 2; }));
    // Whichever task ends, the next waiting one in the list takes its place.
    const std::pair<const char*, int> releases[] = {
        {"t1.avi", 3}, {"t0.avi", 4}, {"t3.avi", 5}, {"t2.avi", 5}, {"t4.avi", 5}};
    size_t ended = 0;
    for (const auto& [name, started] : releases) {
        runs.Gate(name).SetEvent();
        ++ended;
        ASSERT_TRUE(WaitUntil([&, n = started] {
            return runs.StartedCount() == n && log.Indexes().size() >= ended;
        })) << name;
    }
    ASSERT_TRUE(log.WaitFinal());

    // The first two begin together; every later one in list order.
    std::sort(runs.Started.begin(), runs.Started.begin() + 2);
    EXPECT_EQ(runs.Started,
              (std::vector<std::string>{"t0.avi", "t1.avi", "t2.avi", "t3.avi", "t4.avi"}));
    EXPECT_EQ(runs.MaxRunning, 2);
    EXPECT_EQ(log.Indexes(), (std::vector<int>{1, 0, 3, 2, 4, -1}));
    const auto infos = log.Take();
    EXPECT_TRUE(infos.back().Finished);
    for (size_t i = 0; i + 1 < infos.size(); ++i)
        EXPECT_TRUE(infos[i].Finished && !infos[i].Exception) << i;
    EXPECT_EQ(log.Overlaps, 0);
    EXPECT_TRUE(component.Working());
    EXPECT_TRUE(component.Terminated());
}

// Each task's codecs take the cores the tasks converting from its start on
// leave them: a lone task (one at a time, or the list's only one) the
// library's own count, tasks side by side an even share.
TEST(ComponentQueue, EachTaskTakesItsShareOfTheCoresWhenItStarts)
{
    const int cores = MachineCores();
    const struct {
        int Tasks;
        int Threads;  // Start's
        int AtOnce;   // the tasks converting side by side
    } cases[] = {{3, 8, 3}, {3, 2, 2}, {2, 1, 1}, {1, 4, 1}, {2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tasks << " tasks, Start(" << c.Threads << ")");
        TGatedRuns runs;
        TTerminateLog log;
        TFakeComponent component;
        component.NextBody = runs.Body();
        log.Attach(component);
        for (int i = 0; i < c.Tasks; ++i)
            ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);
        if (c.Threads == 0) {
            for (int i = 0; i < c.Tasks; ++i)
                runs.Gate(Format("t%d.avi", i)).SetEvent();
            component.Start(0);
        } else {
            component.Start(c.Threads);
            // One task let go at a time, in list order, once the run has
            // started all it can: a later task starts beside the held ones.
            for (int i = 0; i < c.Tasks; ++i) {
                const int started = std::min(c.Tasks, i + std::min(c.Threads, c.Tasks));
                ASSERT_TRUE(WaitUntil([&] { return runs.StartedCount() == started; })) << i;
                runs.Gate(Format("t%d.avi", i)).SetEvent();
            }
        }
        ASSERT_TRUE(log.WaitFinal());
        EXPECT_EQ(runs.CodecThreads, std::vector<int>(c.Tasks, TaskThreadShare(cores, c.AtOnce)));
    }
}

TEST(ComponentQueue, CallerModeRunsInOrderAndClearingInsideTheHandlerIsRefused)
{
    TTerminateLog log;
    TFakeComponent component;
    std::vector<std::string> refusals;
    std::vector<pid_t> threads;
    log.Extra = [&](const TTerminateInfo&) {
        threads.push_back(gettid());
        try {
            component.ClearTasks();
        } catch (const Exception& e) {
            refusals.push_back(e.what());
        }
    };
    log.Attach(component);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

    component.Start(0);

    EXPECT_EQ(log.Indexes(), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(refusals, std::vector<std::string>(4, "Cannot ClearTasks while working."));
    EXPECT_EQ(threads, std::vector<pid_t>(4, gettid()));
    EXPECT_TRUE(component.Terminated());
    component.ClearTasks();
    EXPECT_EQ(component.TasksCount(), 0);
    EXPECT_FALSE(component.Working());
}

// The first notifications are slow to handle while the later tasks end at
// once, and a task that cannot start ends inside Start itself: deliveries
// still come one at a time, in the order raised, with the final one last.
TEST(ComponentQueue, FinalNotificationComesLastUnderAnAdversarialOrder)
{
    TTerminateLog log;
    auto component = std::make_unique<TFakeComponent>();
    log.Extra = [](const TTerminateInfo& AInfo) {
        if (AInfo.TaskIndex == 0 || AInfo.TaskIndex == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    log.Attach(*component);
    ASSERT_EQ(component->AddReadyTask("t0"), 0);
    ASSERT_EQ(component->AddTask("no-output.avi"), 1);  // fails to start
    for (int i = 2; i < 8; ++i)
        ASSERT_EQ(component->AddReadyTask(Format("t%d", i)), i);
    ASSERT_EQ(component->AddTask("no-output-last.avi"), 8);

    component->Start(4);
    ASSERT_TRUE(log.WaitFinal());
    // Nothing may follow the final notification: the component delivers
    // whatever was posted before its destructor returns.
    component.reset();

    const auto infos = log.Take();
    ASSERT_EQ(infos.size(), 10u);
    EXPECT_EQ(infos.back().TaskIndex, -1);
    std::vector<int> seen;
    for (size_t i = 0; i + 1 < infos.size(); ++i)
        seen.push_back(infos[i].TaskIndex);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(log.Overlaps, 0);
    for (const auto& info : infos)
        if (info.TaskIndex == 1 || info.TaskIndex == 8) {
            EXPECT_FALSE(info.Finished);
            EXPECT_TRUE(info.Exception);
            EXPECT_EQ(info.ExceptionMsg, "At least one output file must be specified");
        }
}

TEST(ComponentQueue, TaskThatFailsToStartLetsTheOthersRun)
{
    TTerminateLog log;
    TFakeComponent component;
    log.Attach(component);
    ASSERT_EQ(component.AddReadyTask("t0"), 0);
    ASSERT_EQ(component.AddTask("no-output.avi"), 1);
    ASSERT_EQ(component.AddReadyTask("t2"), 2);

    component.Start(1);
    ASSERT_TRUE(log.WaitFinal());

    const auto infos = log.Take();
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(log.Indexes(), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_TRUE(infos[0].Finished);
    EXPECT_FALSE(infos[1].Finished);
    EXPECT_TRUE(infos[1].Exception);
    EXPECT_EQ(infos[1].ExceptionMsg, "At least one output file must be specified");
    EXPECT_TRUE(infos[2].Finished);
}

TEST(ComponentQueue, EmptyQueueEndsAtOnceInBothModes)
{
    for (int threads : {0, 3}) {
        TTerminateLog log;
        TFakeComponent component;
        log.Attach(component);
        component.Start(threads);
        ASSERT_TRUE(log.WaitFinal()) << threads;
        EXPECT_EQ(log.Indexes(), std::vector<int>{-1});
        EXPECT_TRUE(component.Terminated());
        component.ClearTasks();
        EXPECT_FALSE(component.Working());
    }
}

TEST(ComponentQueue, ClearTasksFromTheFinalHandlerThenAddAgain)
{
    TTerminateLog log;
    TFakeComponent component;
    std::string failure = "not run";
    log.Extra = [&](const TTerminateInfo& AInfo) {
        if (AInfo.TaskIndex != -1)
            return;
        try {
            component.ClearTasks();
            failure.clear();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    };
    log.Attach(component);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

    component.Start(2);
    ASSERT_TRUE(log.WaitFinal());

    EXPECT_EQ(failure, "");
    EXPECT_EQ(component.TasksCount(), 0);
    EXPECT_FALSE(component.Working());
    EXPECT_EQ(component.AddReadyTask("again"), 0);
}

// Notifications waiting for delivery go to the handler set when they are
// delivered, not to the one set when they were raised.
TEST(ComponentQueue, DeliveryReadsTheCurrentHandler)
{
    TFakeComponent component;
    TEvent entered{true, false}, release{true, false};
    std::mutex lock;  // guards toFirst
    std::vector<int> toFirst;
    component.SetOnTerminate([&](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
        {
            std::lock_guard guard(lock);
            toFirst.push_back(AInfo.TaskIndex);
        }
        entered.SetEvent();
        release.WaitFor(30000);
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);

    component.Start(3);
    ASSERT_EQ(entered.WaitFor(30000), TWaitResult::wrSignaled);
    TTerminateLog log;
    log.Attach(component);
    release.SetEvent();
    ASSERT_TRUE(log.WaitFinal());

    ASSERT_EQ(toFirst.size(), 1u);
    EXPECT_EQ(log.Indexes().size(), 3u);
    EXPECT_EQ(log.Indexes().back(), -1);
}

// The queue's threads run the tasks one after another: a run never has more
// threads than the count Start was given.
TEST(QueueThreads, TasksRunOnAtMostTheThreadCountGiven)
{
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::mutex lock;
        std::set<pid_t> seen;
        TFakeComponent component;
        TTerminateLog log;
        log.Attach(component);
        component.NextBody = [&](TFakeTask& ATask) {
            {
                std::lock_guard guard(lock);
                seen.insert(gettid());
            }
            ATask.SetFinished(true);
        };
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i) << component.LastErrMsg();
        component.Start(threads);
        ASSERT_TRUE(log.WaitFinal());
        EXPECT_LE(seen.size(), static_cast<size_t>(threads));
        EXPECT_EQ(log.Indexes().size(), 7u);
    }
}
