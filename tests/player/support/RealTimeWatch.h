#pragma once
// Real-time measurements on a machine that may not keep real time. While a
// playback runs, a watch measures how far the sound device (SDL's disk
// driver, which writes each block it takes to a file) fell behind the wall
// clock, and how long a thread of the program or of its X server stood ready
// to run without a processor. A measurement whose check fails is played again
// only when the machine starved its run, and a few times at most.

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "player/FFPlay.h"
#include "tests/player/support/RunQueueWait.h"

// What the machine withheld from a playback.
struct TStarvation {
    double Watched = 0.0;      // seconds watched
    double SoundBehind = 0.0;  // most the sound device fell behind the wall clock in a stretch
    double LongestWait = 0.0;  // longest wait of one thread for a processor

    // The device fell behind, or a thread waited, longer than a block of sound.
    bool Starved() const;
    std::string Text() const;
};

class TRealTimeWatch {
public:
    // Watches the playback just opened by APlayer, whose sound SDL's disk
    // driver writes to ASoundFile.
    TRealTimeWatch(TCustomPlayer& APlayer, std::string ASoundFile);
    // Ends the watch; what it saw.
    TStarvation Stop();

private:
    void Watch(const std::stop_token& AStop);

    const std::string FSoundFile;
    double FBytesPerSecond = 0.0;  // of the device's 16-bit samples; 0 without sound
    TRunQueueWait FWaits;
    TStarvation FSeen;  // the watching thread's until Stop joins it
    std::jthread FThread;
};

// One run of a real-time measurement: its check, and what the machine
// withheld meanwhile.
struct TRealTimeRun {
    ::testing::AssertionResult Held;
    TStarvation Starvation;
};

// Plays ARun until its check holds. A run whose check fails is played again
// only when it was starved, up to AAttempts runs in all (the time limits of
// REAL_TIME tests allow for 5); then the last run's failure, with the
// starvation of every failed run.
::testing::AssertionResult HoldsInRealTime(const std::function<TRealTimeRun()>& ARun,
                                           int AAttempts = 5);
