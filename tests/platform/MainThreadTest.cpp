/*
 * Tests the main-thread call queue. Worker threads hand calls over with Synchronize, which waits
 * for the result, or Queue, which does not. The thread marked by SetMainThread runs them through
 * CheckSynchronize, WaitDraining or LockDraining. Shutdown makes Synchronize return false and
 * drops queued calls until Restart. Before each test the fixture marks the test thread as main,
 * restarts the queue and drops any waker, and afterwards it empties the queue so that no leftover
 * call runs in a later test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

using namespace std::chrono_literals;

class MainThreadQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Marking comes first, so the draining calls that the tests make from this thread are
        // accepted.
        MainThread::SetMainThread();
        MainThread::Restart();
        MainThread::SetWaker(nullptr);
    }
    void TearDown() override
    {
        MainThread::SetWaker(nullptr);
        // Restart undoes any Shutdown a test left behind, so the loop below can still run the
        // calls that remain queued.
        MainThread::Restart();
        // CheckSynchronize returns true while it ran something, so looping until it returns false
        // empties the queue.
        while (MainThread::CheckSynchronize()) {
        }
    }
};

TEST_F(MainThreadQueue, WorkerSynchronizingWhileMainWaitsForItDoesNotDeadlock)
{
    std::thread::id ranOn;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        EXPECT_TRUE(MainThread::Synchronize([&] { ranOn = std::this_thread::get_id(); }));
        finished = true;
    });
    // A plain wait on finished would never end, because the worker stays blocked in Synchronize
    // until its call runs here. WaitDraining keeps running queued calls while it waits.
    EXPECT_TRUE(MainThread::WaitDraining([&] { return finished.load(); }, 30s));
    worker.join();
    // The call ran on the marked main thread, not on the worker.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadQueue, LockDrainingServesTheWorkerThatHoldsTheLock)
{
    TCriticalSection lock;
    std::atomic<bool> holding{false};
    bool served = false;
    std::thread worker([&] {
        // The worker keeps the lock while it is blocked in Synchronize, so a plain lock() here
        // would deadlock. LockDraining runs queued calls until the lock is free.
        std::lock_guard<TCriticalSection> hold(lock);
        holding = true;
        MainThread::Synchronize([&] { served = true; });
    });
    while (!holding)
        std::this_thread::yield();
    // LockDraining returns holding the lock, which is released by hand further down.
    MainThread::LockDraining(lock);
    EXPECT_TRUE(served);
    lock.unlock();
    worker.join();
}

TEST_F(MainThreadQueue, WaitDrainingGivesUpAfterItsTimeout)
{
    // The predicate never becomes true, so WaitDraining returns false once the 20ms have passed.
    EXPECT_FALSE(MainThread::WaitDraining([] { return false; }, 20ms));
}

TEST_F(MainThreadQueue, CallsRunInTheOrderTheyWereHandedOver)
{
    std::vector<int> order;
    std::thread worker([&] {
        MainThread::Queue([&] { order.push_back(1); });
        MainThread::Synchronize([&] { order.push_back(2); });
        MainThread::Queue([&] { order.push_back(3); });
        MainThread::Synchronize([&] { order.push_back(4); });
    });
    EXPECT_TRUE(MainThread::WaitDraining([&] { return order.size() == 4; }, 30s));
    worker.join();
    // Queue and Synchronize feed one queue in order, so the unwaited calls 1 and 3 are not
    // overtaken by the waited calls 2 and 4.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MainThreadQueue, ExceptionReachesTheWaitingCallerWithItsType)
{
    std::string caught;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            // The exception thrown on the main thread reaches the worker as EConvertError with its
            // message, not as a generic type.
            MainThread::Synchronize(
                [] { throw EConvertError("'x' is not a valid integer value"); });
        } catch (const EConvertError& e) {
            caught = e.what();
        }
        finished = true;
    });
    MainThread::WaitDraining([&] { return finished.load(); }, 30s);
    worker.join();
    EXPECT_EQ(caught, "'x' is not a valid integer value");
}

TEST_F(MainThreadQueue, SynchronizeOnTheMainThreadRunsInline)
{
    bool ran = false;
    EXPECT_TRUE(MainThread::Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
    // A call run inline leaves nothing behind to drain.
    EXPECT_FALSE(MainThread::CheckSynchronize());
    EXPECT_THROW(MainThread::Synchronize([] { throw std::runtime_error("inline"); }),
                 std::runtime_error);
}

TEST_F(MainThreadQueue, ShutdownReleasesABlockedWorkerAndRefusesLaterCalls)
{
    std::atomic<bool> queued{false};
    std::atomic<int> result{-1};
    bool ran = false;
    // The waker fires when a call is queued, so queued turns true only once the worker's call is
    // waiting.
    MainThread::SetWaker([&] { queued = true; });
    std::thread worker([&] { result = MainThread::Synchronize([&] { ran = true; }) ? 1 : 0; });
    while (!queued)
        std::this_thread::yield();
    // Shutdown releases the blocked worker with false, and its call never runs.
    MainThread::Shutdown();
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(ran);

    std::thread late([&] { result = MainThread::Synchronize([&] { ran = true; }) ? 1 : 0; });
    late.join();
    EXPECT_EQ(result, 0);
    // After Shutdown even an inline Synchronize on the main thread refuses, and Queue drops its
    // call.
    EXPECT_FALSE(MainThread::Synchronize([&] { ran = true; }));
    MainThread::Queue([&] { ran = true; });
    EXPECT_FALSE(MainThread::CheckSynchronize());
    EXPECT_FALSE(ran);

    // Restart reopens the queue, and calls run again.
    MainThread::Restart();
    EXPECT_TRUE(MainThread::Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueue, WakerIsCalledForEachCallAndCheckSynchronizeDrainsThem)
{
    std::atomic<int> wakes{0};
    MainThread::SetWaker([&] { ++wakes; });
    int ran = 0;
    std::thread worker([&] {
        MainThread::Queue([&] { ++ran; });
        MainThread::Queue([&] { ++ran; });
    });
    worker.join();
    // The waker fired once for each queued call, while the calls themselves still wait to be
    // drained.
    EXPECT_EQ(wakes, 2);
    // A single CheckSynchronize runs both queued calls; the next one finds nothing and returns
    // false.
    EXPECT_TRUE(MainThread::CheckSynchronize());
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(MainThread::CheckSynchronize());
}

TEST_F(MainThreadQueue, CheckSynchronizeWaitsForTheFirstCall)
{
    bool ran = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(20ms);
        MainThread::Queue([&] { ran = true; });
    });
    // With a timeout, CheckSynchronize blocks until the call queued about 20ms later arrives,
    // instead of returning false at once.
    EXPECT_TRUE(MainThread::CheckSynchronize(30s));
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueue, QueuedCallThatThrowsLeavesTheRestQueued)
{
    std::vector<int> order;
    std::thread worker([&] {
        MainThread::Queue([] { throw std::runtime_error("bad call"); });
        MainThread::Queue([&] { order.push_back(2); });
    });
    worker.join();
    // The throwing call's exception reaches the caller of CheckSynchronize and stops the drain
    // there, so call 2 stays queued until the next drain.
    EXPECT_THROW(MainThread::CheckSynchronize(), std::runtime_error);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(MainThread::CheckSynchronize());
    EXPECT_EQ(order, std::vector<int>{2});
}

TEST_F(MainThreadQueue, DrainingFromAnotherThreadIsRefused)
{
    std::atomic<int> refusals{0};
    std::thread worker([&] {
        try {
            // Draining from a thread other than the marked one throws EAssertionFailed.
            MainThread::CheckSynchronize();
        } catch (const EAssertionFailed&) {
            ++refusals;
        }
        try {
            MainThread::WaitDraining([] { return true; });
        } catch (const EAssertionFailed&) {
            ++refusals;
        }
    });
    worker.join();
    EXPECT_EQ(refusals, 2);
}

// In a process of its own, where no thread was marked as the main thread:
// asking does not make the caller the main thread, and the calls that need
// one refuse.
TEST(MainThreadDeathTest, NoThreadIsTheMainThreadUntilOneIsMarked)
{
    // The threadsafe style runs this test in a freshly started copy of the binary, so
    // SetMainThread has never run in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool first = MainThread::IsMainThread();
            const bool second = MainThread::IsMainThread();
            bool ran = false;
            const bool synchronized = MainThread::Synchronize([&] { ran = true; });
            bool drainRefused = false;
            try {
                // With no thread marked, draining throws EAssertionFailed and Synchronize returns
                // false without running its call.
                MainThread::CheckSynchronize();
            } catch (const EAssertionFailed&) {
                drainRefused = true;
            }
            std::exit(!first && !second && !synchronized && !ran && drainRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
