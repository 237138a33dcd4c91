#pragma once
// The window's rewind at the end of a playback: a seek to the start, not
// waited for, then a pause. Until the pause, and for the rest of the sound
// frame in hand after it, the sound device goes on taking sound, from the
// start once the seek has landed, and the clock tells what it took: the
// paused player shows the start, moved on by at most the sound the device
// took since the seek (by the wall clock's time where the file has no
// sound), however long the machine kept the pause from coming.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "player/FFPlay.h"
#include "tests/player/support/SoundCapture.h"

// A rewind made, and how far the clock may have run since its seek.
class TRewind {
public:
    // Rewinds APlayer as the window does; ASoundFile is the file SDL's disk
    // driver writes the playback's sound to.
    TRewind(TCustomPlayer& APlayer, std::string ASoundFile);

    // Microseconds the clock may have run from the seek to now: the sound
    // the device has written since and the block it fills, or the wall
    // clock's time without sound.
    int64_t Slack() const;

private:
    const std::string FSoundFile;
    TSoundDevice FDevice;
    int64_t FWrittenBefore = 0;
    std::chrono::steady_clock::time_point FSeekTime;
};

// Waits until the paused player holds still on its start: the position from
// 0, and with APictures the picture from the first (at AFirst), to at most
// the rewind's slack after AFirst when they last moved. AHeld: the position
// it holds.
::testing::AssertionResult ShowsTheStart(TCustomPlayer& APlayer, const TRewind& ARewind,
                                         int64_t AFirst, bool APictures, int64_t& AHeld);
