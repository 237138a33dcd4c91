#pragma once
// Display-side routines of a playback that the component, the session and
// the video side need now: the refresh thread, the pause toggle, the video
// surface and the due time of a queued picture.

#include "player/VideoState.h"

// Keeps one refresh event pending for the play thread until the playback
// ends. Runs on its own thread; returns 0.
int RefreshThread(PVideoState AState);
// Pauses a running playback or resumes a paused one. The callers report the
// state change.
void ToggleStreamPause(PVideoState AState);
// (Re)makes the SDL surface (play thread). Without AForce a surface of the
// right size is kept. 0, or -1 when SDL gives none.
int OpenVideoSurface(PVideoState AState, bool AForce);
// Wall-clock seconds at which a picture of APts is due; keeps the frame
// timer. The caller holds pictq_mutex.
double ComputeDueTime(PVideoState AState, double APts);
