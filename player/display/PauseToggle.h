#pragma once
// Pausing and resuming a playback: the clocks stop and run on, and a pause
// that a seek or a picture is still due for waits for it a little.

#include <cstdint>
#include <functional>

#include "player/VideoState.h"

// Longest wait of the pause toggle for a seek or a picture.
inline constexpr uint32_t PauseWaitMs = 250;

// Pauses a running playback or resumes a paused one. The callers report the
// state change.
void ToggleStreamPause(PVideoState AState);
// The clock moves of a resume, with ANow giving the wall clock in
// microseconds (read afresh for each step).
void ResumeClocks(PVideoState AState, const std::function<int64_t()>& ANow);
