/*
 * Tests the TThread wrapper. A thread is created suspended and runs its body only after Resume,
 * and WaitFor joins it and may be repeated. The destructor sets Terminated and joins a running
 * body, and a body never started does not run. A priority set before Resume shows up inside the
 * new thread. An exception escaping the body is caught, kept as FatalMessage and passed to the
 * OnError handler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/Thread.h"

TEST(Thread, RunsOnlyAfterResume)
{
    std::atomic<bool> ran{false};
    TThread thread([&](TThread&) { ran = true; });
    // The 50ms sleep gives a thread that started too early the time to set ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(thread.Finished());
    // ThreadID stays zero until the thread runs; afterwards it holds a kernel thread id that
    // differs from the test thread's.
    EXPECT_EQ(thread.ThreadID(), 0);
    thread.Resume();
    thread.WaitFor();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread.Finished());
    EXPECT_NE(thread.ThreadID(), 0);
    EXPECT_NE(thread.ThreadID(), gettid());
    thread.WaitFor();  // a second join is harmless
}

TEST(Thread, DestroyedWithoutResumeEndsWithoutRunningBody)
{
    std::atomic<bool> ran{false};
    {
        TThread thread([&](TThread&) { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST(Thread, DestructorTerminatesAndJoinsARunningBody)
{
    std::atomic<bool> started{false};
    std::atomic<bool> sawTerminated{false};
    {
        TThread thread([&](TThread& self) {
            started = true;
            // The body polls Terminated; the destructor sets it and waits, so sawTerminated is
            // true once the scope ends.
            while (!self.Terminated())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawTerminated = true;
        });
        thread.Resume();
        // Waiting for started ensures the destructor meets a running body, not one that has not
        // begun.
        while (!started)
            std::this_thread::yield();
    }
    EXPECT_TRUE(sawTerminated);
}

TEST(Thread, PrioritiesAreAppliedInsideTheThread)
{
    struct Case {
        TThreadPriority priority;
        int policy;
        int nice;  // -1000: not checked (nice 0 may be refused when the runner is niced)
    };
    // tpIdle maps to the SCHED_IDLE policy, while tpLowest and tpLower keep SCHED_OTHER with nice
    // 15 and 5.
    const Case cases[] = {
        {TThreadPriority::tpIdle, SCHED_IDLE, -1000},
        {TThreadPriority::tpLowest, SCHED_OTHER, 15},
        {TThreadPriority::tpLower, SCHED_OTHER, 5},
    };
    for (const auto& c : cases) {
        std::atomic<int> policy{-1};
        std::atomic<int> nice{-1000};
        TThread thread([&](TThread&) {
            // Linux keeps the policy and nice value per thread, so passing 0 and the thread's own
            // gettid reads the new thread's settings, not the process's.
            policy = sched_getscheduler(0);
            errno = 0;
            nice = getpriority(PRIO_PROCESS, id_t(gettid()));
        });
        // Priority reports the value set even before the thread has run.
        thread.SetPriority(c.priority);
        EXPECT_EQ(thread.Priority(), c.priority);
        thread.Resume();
        thread.WaitFor();
        EXPECT_EQ(policy, c.policy) << int(c.priority);
        // Lowering priority is always allowed; only a start below our own nice is refused.
        if (c.nice != -1000 && c.nice >= getpriority(PRIO_PROCESS, 0)) {
            EXPECT_EQ(nice, c.nice) << int(c.priority);
        }
    }
}

TEST(Thread, EscapedExceptionIsKeptAndReported)
{
    struct Case {
        std::function<void()> raise;
        std::string message;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("disk full"); }, "disk full"},
        {[] { throw 42; }, "Unknown exception"},
    };
    for (const auto& c : cases) {
        std::string reported;
        TThread thread([&](TThread&) { c.raise(); });
        thread.SetOnError([&](const std::string& message) { reported = message; });
        thread.Resume();
        thread.WaitFor();
        EXPECT_TRUE(thread.Finished());
        EXPECT_EQ(thread.FatalMessage(), c.message);
        EXPECT_EQ(reported, c.message);
    }
}

TEST(Thread, ThrowingErrorHandlerDoesNotEndTheProcess)
{
    TThread thread([](TThread&) { throw std::runtime_error("first"); });
    thread.SetOnError([](const std::string&) { throw std::runtime_error("second"); });
    thread.Resume();
    thread.WaitFor();
    // The throwing handler is contained: the thread still finishes and keeps the first message.
    EXPECT_EQ(thread.FatalMessage(), "first");
}
