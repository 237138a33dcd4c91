/*
 * Describes overlay and frame planes as TAVPicture values without copying any pixels.
 */
#include "player/video/OverlayPlanes.h"

#include <SDL/SDL.h>

TAVPicture OverlayPicture(const SDL_Overlay& AOverlay)
{
    TAVPicture picture;
    // YV12 keeps V in pixel plane 1 and U in plane 2.
    const int order[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        picture.data[i] = AOverlay.pixels[order[i]];
        picture.linesize[i] = AOverlay.pitches[order[i]];
    }
    return picture;
}

TAVPicture YuvPictureView(const AVFrame& AFrame, int AHeight, bool AFlip)
{
    TAVPicture view;
    for (int i = 0; i < 3; ++i) {
        view.data[i] = AFrame.data[i];
        view.linesize[i] = AFrame.linesize[i];
        if (!AFlip)
            continue;
        // A chroma row covers two rows, the last of an odd height alone.
        const int lastRow = (i == 0 ? AHeight : (AHeight + 1) / 2) - 1;
        // With height 5, chroma starts at row (5 + 1) / 2 - 1 = 2, and the negated linesize then
        // steps upward.
        view.data[i] += static_cast<ptrdiff_t>(view.linesize[i]) * lastRow;
        view.linesize[i] = -view.linesize[i];
    }
    return view;
}
