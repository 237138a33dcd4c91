#pragma once
// The planes of a YV12 overlay, and of the YUV 4:2:0 pictures copied into
// it, as picture descriptions.

#include "engine/common/FFUtils.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SDL_Overlay;

// The overlay's planes in Y, U, V order (YV12 stores V before U).
TAVPicture OverlayPicture(const SDL_Overlay& AOverlay);

// The planes of AFrame (YUV 4:2:0) down to row AHeight, upside down when
// AFlip: each plane then starts at its last row and steps backwards. The
// frame itself is left alone.
TAVPicture YuvPictureView(const AVFrame& AFrame, int AHeight, bool AFlip);
