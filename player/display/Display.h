#pragma once
// The display of a playback: the refresh thread that paces it, and the
// drawing onto the player's SDL surface, which only the play thread does.

#include <cstdint>

#include "player/VideoState.h"

// --- RefreshThread.cpp ---

// Refresh period without an audio display.
inline constexpr int32_t RefreshPeriodMs = 5;

// Keeps one refresh event pending for the play thread until the playback
// ends. Runs on its own thread; returns 0.
int RefreshThread(PVideoState AState);
// Posts a refresh event unless one is pending (or the passes are held).
// Any thread; the play thread is woken by the caller.
void PushRefreshEvent(PVideoState AState);

// --- RefreshPass.cpp: the refresh pass ---

// One refresh pass. AConsume is false for a redraw that leaves the queue as
// it is.
void RefreshVideo(PVideoState AState, bool AConsume);
// The head picture of the queue, fitted to its aspect and centred; nothing
// without a surface or an overlay.
void DisplayPicture(PVideoState AState);

// --- VideoSurface.cpp: the surface ---

// (Re)makes the surface; 0 on success, -1 when SDL gives none.
int OpenVideoSurface(PVideoState AState, bool AForce);
// Draws one frame of the playback: the audio display, else the picture.
void UpdateDisplay(PVideoState AState);

// --- AudioDisplayDraw.cpp ---

// The wave form or one spectrum column; nothing without a surface.
void DisplayAudio(PVideoState AState);
