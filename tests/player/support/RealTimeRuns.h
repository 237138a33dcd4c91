#pragma once
// Real-time measurements on a machine that may not keep real time. A
// measurement whose check fails is run again only when the machine starved
// its run (a thread of the program, or of the X server it draws on, stood
// ready to run without a processor, or a sound device fell behind the wall
// clock), and a few times at most. A check the machine starved in every run
// is skipped, neither passed nor failed; the program then ends with a line
// that CTest reads as a skip (SKIP_REGULAR_EXPRESSION in tests/CMakeLists.txt)
// when nothing else failed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the machine withheld from a run.
struct TStarvation {
    double Watched = 0.0;      // seconds watched
    double SoundBehind = 0.0;  // most the sound device fell behind the wall clock in a stretch
    double LongestWait = 0.0;  // longest wait of one thread for a processor

    // The device fell behind, or a thread waited, longer than a block of sound.
    bool Starved() const;
    std::string Text() const;
};

// One run of a real-time measurement: its check, and what the machine
// withheld meanwhile.
struct TRealTimeRun {
    ::testing::AssertionResult Held;
    TStarvation Starvation;
};

// What the runs of a real-time check gave.
struct TRealTimeOutcome {
    // The check of the last run; failed, with what each starved run saw.
    ::testing::AssertionResult Held;
    // Every run failed on a starved machine: the check says nothing.
    bool EveryRunStarved = false;
};

// Runs ARun until its check holds. A run whose check fails is run again
// only when it was starved, up to AAttempts runs in all (the time limits of
// REAL_TIME tests allow for 5).
TRealTimeOutcome HoldsInRealTime(const std::function<TRealTimeRun()>& ARun, int AAttempts = 5);

// Expects AOutcome's check to hold; one that the machine starved in every
// run is skipped (GTEST_SKIP, the test goes on) with what each run saw.
void ExpectHeldInRealTime(const TRealTimeOutcome& AOutcome, const char* AFile = __builtin_FILE(),
                          int ALine = __builtin_LINE());

// Runs ARun as HoldsInRealTime does and expects its check as
// ExpectHeldInRealTime does.
void ExpectHoldsInRealTime(const std::function<TRealTimeRun()>& ARun,
                           const char* AFile = __builtin_FILE(), int ALine = __builtin_LINE());
