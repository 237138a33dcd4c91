// Calls handed off the main thread: they run one after another on a thread
// of their own, each continuation on the main thread before the next call;
// a call for the main thread runs at once when nothing waits, else in its
// turn; Finish drops what has not started and runs no continuation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/MainThread.h"
#include "platform/SerialWorker.h"
#include "platform/Sync.h"

using namespace std::chrono_literals;

namespace {

class SerialWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainThread::SetMainThread();
        MainThread::Restart();
        MainThread::SetWaker(nullptr);
    }
    void TearDown() override
    {
        while (MainThread::CheckSynchronize()) {
        }
    }
};

}  // namespace

TEST_F(SerialWorker, CallsRunInTurnOffTheMainThreadAndContinueOnIt)
{
    TSerialWorker worker;
    std::string order;  // written by one thread at a time, in turn
    TEvent release(true, false);
    bool offMain = true;
    worker.Run(
        [&] {
            release.WaitFor(30000);
            offMain = !MainThread::IsMainThread();
            order += "a";
        },
        [&] { order += MainThread::IsMainThread() ? "A" : "?"; });
    worker.Run([&] { order += "b"; });
    worker.Then([&] { order += MainThread::IsMainThread() ? "C" : "?"; });
    // The main thread is free while the first call waits.
    EXPECT_EQ(order, "");
    EXPECT_FALSE(worker.Idle());
    release.SetEvent();
    EXPECT_TRUE(MainThread::WaitDraining([&] { return worker.Idle(); }, 30s));
    EXPECT_EQ(order, "aAbC");
    EXPECT_TRUE(offMain);

    worker.Then([&] { order += "D"; });
    EXPECT_EQ(order, "aAbCD");
}

TEST_F(SerialWorker, FinishDropsWaitingCallsAndRunsNoContinuation)
{
    TSerialWorker worker;
    TEvent started(true, false);
    std::atomic<bool> release{false};
    bool continued = false;
    bool laterRan = false;
    worker.Run(
        [&] {
            started.SetEvent();
            while (!release)
                std::this_thread::sleep_for(1ms);
        },
        [&] { continued = true; });
    worker.Run([&] { laterRan = true; });
    ASSERT_EQ(started.WaitFor(30000), TWaitResult::wrSignaled);
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        release = true;
    });
    worker.Finish();
    releaser.join();
    EXPECT_TRUE(worker.Idle());
    EXPECT_FALSE(continued);
    EXPECT_FALSE(laterRan);
    worker.Run([&] { laterRan = true; });
    EXPECT_FALSE(laterRan);
}
