#pragma once
// What the player hands to SDL's disk audio driver, read back as 16-bit
// samples, and the reference samples of the WAV clips.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/FFPlay.h"

// Points SDL's disk driver (read when the device opens) at a new file in
// $HOME; returns its path.
std::string DirectSoundTo(const std::string& AName);
// Paces SDL's disk driver (read when SDL starts) for sound of ARate samples a
// second: after each block it sleeps the block's time, to the millisecond.
// The test environment paces it for 44.1 kHz.
void PaceSoundFor(int ARate);
std::vector<int16_t> ReadSound(const std::string& APath);
// Bytes of sound SDL's disk driver has written to APath so far; 0 before the
// file is made.
int64_t SoundBytesWritten(const std::string& APath);

// The sound device of the open playback: bytes a second it takes (16-bit
// samples, its channels) and bytes of the block it fills at a time; 0 without
// sound.
struct TSoundDevice {
    double BytesPerSecond = 0.0;
    int BlockBytes = 0;
};
TSoundDevice SoundDeviceOf(TCustomPlayer& APlayer);

// Sample formats of the WAV clips.
enum class TWavSamples { S16, U8, F32 };
// The clip's data chunk as the player's 16-bit samples, channels interleaved.
std::vector<int16_t> WavAs16Bit(const std::string& APath, TWavSamples AKind);

// Waits (keeping the main thread's call queue running) until ADone holds.
// After ATimeoutMs it throws, which fails the test at the wait that failed.
bool WaitUntil(const std::function<bool()>& ADone, int ATimeoutMs = 30000);
// Whether ADone holds within AMs, keeping the main thread's call queue
// running; false, not a failure, when it does not.
bool Within(int AMs, const std::function<bool()>& ADone);
// Keeps the main thread's call queue running for AMs: for checks that nothing
// more happens where the player offers no event to wait for.
void RunCallsFor(int AMs);
// Waits until the open playback has reached the end of its input with every
// queue drained and the sound device has asked for APasses more blocks.
bool WaitPlayedOut(TCustomPlayer& APlayer, int APasses = 10);
// Opened paused: waits until the queue holds enough to play without a gap
// (or the whole input), then resumes.
bool ResumeWhenBuffered(TCustomPlayer& APlayer);

// Index of the first non-zero sample at or after AFrom; ASound.size() when none.
size_t FirstSound(const std::vector<int16_t>& ASound, size_t AFrom = 0);
// ARef from its first non-zero sample on, found in AOut at AAt onwards.
::testing::AssertionResult SoundAt(const std::vector<int16_t>& AOut, size_t AAt,
                                   const std::vector<int16_t>& ARef);
