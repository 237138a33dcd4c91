#pragma once
// Threads that have nothing to do while the playback stands paused (the play
// thread, the refresh thread, the demux thread with full queues, the video
// decode thread) wait for a wake instead of polling every few milliseconds:
// a paused, unchanging preview costs close to nothing. Whoever changes what
// they look at wakes them.

#include <cstdint>

#include "player/VideoState.h"

struct TPlaybackOwner;

// The longest a thread waits out a pause before it looks again on its own.
inline constexpr int PausedWaitMs = 100;

// The wake count; read before looking whether there is anything to do, so
// that a wake in between is not lost.
uint64_t PauseWakeCount(TPlaybackOwner& APlayer);
// Waits until a wake after ASeen (a count read before), at most AMaxMs.
void WaitForPauseWake(TPlaybackOwner& APlayer, uint64_t ASeen, int AMaxMs = PausedWaitMs);
// Something the waiting threads look at has changed: a resume, a seek, a
// picture to show while paused, a stream switch, the audio display, an event
// for the play thread, the end of the playback.
void WakePausedThreads(TPlaybackOwner& APlayer);

// The same for the threads of a playback (its owner's wake).
uint64_t PauseWakeCount(PVideoState AState);
void WaitForPauseWake(PVideoState AState, uint64_t ASeen, int AMaxMs = PausedWaitMs);
void WakePausedThreads(PVideoState AState);

// Paused with nothing for a refresh pass to do: no first picture of an open
// or a seek still to come, no step, no seek dropping pictures, no display to
// blank. A paused audio display stands still: it is drawn again only when
// the window's contents are lost.
bool PausedDisplayIdle(PVideoState AState);
