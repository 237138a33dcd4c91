#pragma once
// Blanking the playback's display area, whole or around the picture, on the
// play thread, which alone draws on the SDL surface.

#include "player/VideoState.h"
#include "player/display/PictureRect.h"

struct TPlaybackOwner;

// When the audio display toggle asked for it, fills the display area black.
// Without a surface (display disabled, or not yet opened) only the request
// is taken. Play thread only.
void BlankDisplayAreaIfAsked(TPlaybackOwner* APlayer, PVideoState AState);

// Paints the display area around ARect (the picture's place in it) black,
// when the picture has moved or changed size, or the screen has lost the
// bands (bands_painted cleared). Play thread only.
void PaintBandsAround(TPlaybackOwner* APlayer, PVideoState AState, const TPictureRect& ARect);
