/*
 * Tests the event and lock wrappers. A manual-reset TEvent stays signalled and lets every waiter
 * through until ResetEvent. An auto-reset one clears itself as each waiter passes. WaitFor reports
 * wrSignaled or wrTimeout, and InfiniteWait waits without limit. TCriticalSection and TMutex can
 * be taken again by the thread that already holds them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Sync.h"

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet)
{
    // The first argument picks manual reset and the second the initial state, as this test and the
    // auto-reset one show.
    TEvent event(true, false);
    EXPECT_EQ(event.WaitFor(10), TWaitResult::wrTimeout);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.WaitFor(30000) == TWaitResult::wrSignaled)
                ++released;
        });
    event.SetEvent();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released, 3);
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    event.ResetEvent();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSignal)
{
    TEvent event(false, true);
    // The event is set at construction, so the first wait passes at once and uses up the signal.
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.WaitFor(10), TWaitResult::wrTimeout);

    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.WaitFor(30000) == TWaitResult::wrSignaled)
                ++released;
        });
    event.SetEvent();
    // Exactly one of the two gets through; the other is released by the second signal.
    while (released < 1)
        std::this_thread::yield();
    // The pause gives the second waiter time to get through wrongly if one signal had released
    // both.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released, 1);
    event.SetEvent();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released, 2);
    // Each pass used up one signal, so none is left set.
    EXPECT_FALSE(event.IsSet());
}

TEST(Event, InfiniteWaitEndsOnSignalFromAnotherThread)
{
    TEvent event(false, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.SetEvent();
    });
    EXPECT_EQ(event.WaitFor(InfiniteWait), TWaitResult::wrSignaled);
    setter.join();
}

TEST(Locks, CriticalSectionAndMutexAreRecursive)
{
    TCriticalSection section;
    section.lock();
    EXPECT_TRUE(section.try_lock());
    section.unlock();
    section.unlock();

    TMutex mutex;
    ASSERT_TRUE(mutex.try_lock_for(std::chrono::milliseconds(10)));
    EXPECT_TRUE(mutex.try_lock_for(std::chrono::milliseconds(10)));
    // Another thread cannot take the held mutex within its timeout; the two unlocks match the two
    // locks.
    std::thread other([&] { EXPECT_FALSE(mutex.try_lock_for(std::chrono::milliseconds(10))); });
    other.join();
    mutex.unlock();
    mutex.unlock();
}
