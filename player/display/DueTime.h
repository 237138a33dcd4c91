#pragma once
// When a queued picture is due: its nominal delay after the last picture,
// shortened or stretched so that the video follows the master clock.

#include "player/VideoState.h"

// A pts step at or beyond this is no frame duration; a clock difference at
// or beyond it is not corrected.
inline constexpr double NOSYNC_THRESHOLD = 10.0;
// The smallest difference between the clocks that is corrected.
inline constexpr double SYNC_THRESHOLD = 0.01;

// True when the pictures follow another clock than their own.
bool VideoFollowsMaster(PVideoState AState);

// Moves the picture timing on by the picture of time APts and returns its
// due time. AClockDiff (video clock less master clock, seconds) is used only
// when the video follows the master.
double AdvanceDueTime(PVideoState AState, double APts, double AClockDiff);

// The due time, in wall-clock seconds, of a picture of time APts. Called by
// the video decode thread with the picture queue's lock held.
double ComputeDueTime(PVideoState AState, double APts);
