#include "player/video/OverlayPlanes.h"

#include <SDL/SDL.h>

TAVPicture OverlayPicture(const SDL_Overlay& AOverlay)
{
    TAVPicture picture;
    const int order[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        picture.data[i] = AOverlay.pixels[order[i]];
        picture.linesize[i] = AOverlay.pitches[order[i]];
    }
    return picture;
}
