#pragma once
// The planes of a YV12 overlay as a picture description.

#include "engine/common/FFUtils.h"

struct SDL_Overlay;

// The overlay's planes in Y, U, V order (YV12 stores V before U).
TAVPicture OverlayPicture(const SDL_Overlay& AOverlay);
