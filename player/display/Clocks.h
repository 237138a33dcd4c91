#pragma once
// The clocks of a playback, in seconds of stream time.

#include "player/VideoState.h"

// The sound's clock (TSound::Clock).
double GetAudioClock(PVideoState AState);
// The picture on screen, run on by the wall clock unless paused.
double GetVideoClock(PVideoState AState);
// The wall clock.
double GetExternalClock(PVideoState AState);
// The clock that the playback follows (av_sync_type). With the sound as the
// master: the sound's while it leads (TSound::Leads); once it has run out,
// the pictures keep their own time.
double GetMasterClock(PVideoState AState);
// The decoder has handed out the last picture and it has been shown.
bool PicturesOver(PVideoState AState);
// The clock of the playback's position: the picture on screen; after the
// last picture, while sound plays on past it, the sound's
// (TSound::IsPosition).
double GetPositionClock(PVideoState AState);
// The video stream shows pictures that go on through the file: not a cover,
// a still whose time is the sound's.
bool MovingPictures(PVideoState AState);

// The external clock runs from APts (seconds) as of now. Started at the first
// picture and again after each seek.
void StartExternalClock(PVideoState AState, double APts);
// True once the external clock has been started since the last seek.
bool ExternalClockStarted(PVideoState AState);
// Holds the external clock where it stands (a pause); a resume runs it on.
void FreezeExternalClock(PVideoState AState);
