#pragma once
// The goal of a stop on any input: Stop(True) of a conversion or of the
// player returns within a second. A stop that misses it on a machine that
// starved the program's threads meanwhile is tried again (HoldsInRealTime).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RunQueueWait.h"

inline constexpr double StopGoalSeconds = 1;

// Seconds that ACall took.
template <class TCall>
double SecondsOf(TCall&& ACall)
{
    const auto start = std::chrono::steady_clock::now();
    ACall();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ACall timed against ABound seconds, and what the machine withheld from
// the program's threads meanwhile; AWhat names the call in a failure.
inline TRealTimeRun WithinSeconds(const std::function<void()>& ACall, double ABound,
                                  const std::string& AWhat)
{
    TRunQueueWait waits;
    waits.LongestSinceLast();
    TStarvation starvation;
    starvation.Watched = SecondsOf(ACall);
    starvation.LongestWait = waits.LongestSinceLast();
    if (starvation.Watched < ABound)
        return {::testing::AssertionSuccess(), starvation};
    return {::testing::AssertionFailure()
                << AWhat << " took " << starvation.Watched << " s, the bound is " << ABound << " s",
            starvation};
}

// AStop timed against the goal.
inline TRealTimeRun StopWithinGoal(const std::function<void()>& AStop)
{
    return WithinSeconds(AStop, StopGoalSeconds, "the stop");
}

// A run that could not reach the stop: it fails, and is not tried again.
inline TRealTimeRun NoStop(const std::string& AWhy)
{
    return {::testing::AssertionFailure() << AWhy, TStarvation{}};
}
