// The order of Stop's steps: the window's part at once, the component on the
// stop's worker, then the player, and a second later the end: the tasks
// cleared, the rows of a Start it ended reported, and only then the run's
// held notifications; and no step after the window closed.

#include "app/batch/BatchStop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MainThread.h"

namespace {

class BatchStop : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainThread::SetMainThread();
        Handover.BeginRun();
    }

    void Note(const std::string& step)
    {
        std::lock_guard lock(FLock);
        Steps.push_back(step);
    }

    std::vector<std::string> Noted()
    {
        std::lock_guard lock(FLock);
        return Steps;
    }

    // Runs the main thread's calls and Qt's events until done() or the time
    // has passed.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds time = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!done() && std::chrono::steady_clock::now() < end) {
            MainThread::CheckSynchronize(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
        }
        return done();
    }

    TBatchStop::TSteps NotedSteps(std::optional<int> unstarted)
    {
        return {.AtOnce =
                    [this, unstarted] {
                        Note("at once");
                        return unstarted;
                    },
                .StopComponent = [this] { Note("component"); },
                .StopPlayer =
                    [this](std::function<void()> then) {
                        Note("player");
                        then();
                    },
                .ClearTasks = [this] { Note("clear"); },
                .Report =
                    [this](const TTerminateInfo& info) {
                        Note("report " + std::to_string(info.TaskIndex));
                    }};
    }

    int Argc = 1;
    char Name[8] = "test";
    char* Argv[2] = {Name, nullptr};
    QCoreApplication App{Argc, Argv};
    TTerminationHandover Handover;
    TTerminationHandover::TReceiver Receiver{Handover, [this](const TTerminateInfo& info) {
                                                 Note("handed " + std::to_string(info.TaskIndex));
                                             }};
    std::mutex FLock;  // guards Steps: the component's step runs on the worker
    std::vector<std::string> Steps;
};

}  // namespace

TEST_F(BatchStop, TheEndReportsTheUnstartedRowsBeforeTheHeldNotifications)
{
    TBatchStop stop(Handover, NotedSteps(2));
    stop.Begin();
    EXPECT_TRUE(stop.UnderWay());
    // A second Stop while one is under way does nothing.
    stop.Begin();
    Handover.Post({5, true, false, {}});
    ASSERT_TRUE(RunUntil([&] { return Noted().size() == 8; }));
    EXPECT_FALSE(stop.UnderWay());
    EXPECT_EQ(Noted(), (std::vector<std::string>{"at once", "component", "player", "clear",
                                                 "report 0", "report 1", "report -1", "handed 5"}));
}

TEST_F(BatchStop, NoStepFollowsOnceTheWindowHasClosed)
{
    TBatchStop stop(Handover, NotedSteps(std::nullopt));
    stop.Begin();
    ASSERT_TRUE(RunUntil([&] { return Noted().size() == 3; }));
    // Closing during the second's wait.
    stop.Finish();
    stop.Forget();
    EXPECT_FALSE(stop.UnderWay());
    Handover.Post({0, true, false, {}});
    // Past the second after which the end would have come.
    RunUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(Noted(), (std::vector<std::string>{"at once", "component", "player", "handed 0"}));
}
