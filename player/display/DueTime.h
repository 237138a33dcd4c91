#pragma once
// When a queued picture is due: its nominal delay after the last picture,
// shortened or stretched so that the video follows the master clock.

#include "player/VideoState.h"

// A pts step at or beyond this is no frame duration; a clock difference at
// or beyond it is not corrected.
inline constexpr double NoSyncThreshold = 10.0;
// The smallest difference between the clocks that is corrected.
inline constexpr double SyncThreshold = 0.01;

// A picture due this far before the moment it is queued came late (a slow
// start, a decoder or a display held up): the timing starts again from that
// moment, or every later picture would be due at once and run ahead of the
// master clock. Not while paused: the resume moves the timing on by the
// pause.
inline constexpr double LateTimerRestart = 0.1;

// True when the pictures follow another clock than their own.
bool VideoFollowsMaster(PVideoState AState);

// Moves the picture timing on by the picture of time APts, queued at wall
// clock ANow (seconds), and returns its due time. AClockDiff (video clock
// less master clock, seconds) is used only when the video follows the master.
double AdvanceDueTime(PVideoState AState, double APts, double AClockDiff, double ANow);

// The due time, in wall-clock seconds, of a picture of time APts queued at
// ANow. Called by the video decode thread with the picture queue's lock held.
double ComputeDueTime(PVideoState AState, double APts, double ANow);

// Moves the picture timing and the due times of the queued pictures on by
// ASeconds; takes the picture queue's lock.
void ShiftDueTimes(PVideoState AState, double ASeconds);
