#pragma once
// Blanking the playback's display area on the play thread, which alone draws
// on the SDL surface.

#include "player/VideoState.h"

struct TPlayerCore;

// When the audio display toggle asked for it, fills the display area black.
// Without a surface (display disabled, or not yet opened) only the request
// is taken. Play thread only.
void BlankDisplayAreaIfAsked(TPlayerCore* APlayer, PVideoState AState);
