#pragma once
// Display-side routines of a playback that the component and the session
// need now: the refresh thread and the pause toggle.

#include "player/VideoState.h"

// Keeps one refresh event pending for the play thread until the playback
// ends. Runs on its own thread; returns 0.
int RefreshThread(PVideoState AState);
// Pauses a running playback or resumes a paused one. The callers report the
// state change.
void ToggleStreamPause(PVideoState AState);
