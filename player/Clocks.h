#pragma once
// The clocks of a playback, in seconds of stream time.

#include "player/VideoState.h"

// audio_clock less what of the current block SDL has not taken yet.
double GetAudioClock(PVideoState AState);
// The picture on screen, run on by the wall clock unless paused.
double GetVideoClock(PVideoState AState);
// The wall clock.
double GetExternalClock(PVideoState AState);
// The clock that the playback follows (av_sync_type).
double GetMasterClock(PVideoState AState);
