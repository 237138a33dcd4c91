#pragma once
// Drawing a playback onto the player's SDL surface; play thread only.

#include "player/VideoState.h"

// Surface flags: hardware surface, asynchronous blit, hardware acceleration.
inline constexpr uint32_t PLAYER_SURFACE_FLAGS = 0x105;

// One refresh pass. AConsume is false for a redraw that leaves the queue as
// it is.
void RefreshVideo(PVideoState AState, bool AConsume);
// Draws one frame of the playback: the audio display, else the picture.
void UpdateDisplay(PVideoState AState);
// (Re)makes the surface; 0 on success, -1 when SDL gives none.
int OpenVideoSurface(PVideoState AState, bool AForce);
// The wave form or one spectrum column; nothing without a surface.
void DisplayAudio(PVideoState AState);
// The head picture of the queue, fitted to its aspect and centred; nothing
// without a surface or an overlay.
void DisplayPicture(PVideoState AState);
