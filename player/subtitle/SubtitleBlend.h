#pragma once
// Bitmap subtitles on YUV 4:2:0 pictures: the palette turned into studio-range
// YUV once per subtitle, and the per-picture blend of one rectangle.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/common/FFUtils.h"

// One palette entry, alpha in bits 24-31 and R, G, B below it, as alpha, Y,
// U, V in the same places.
uint32_t PaletteEntryToYUV(uint32_t AARGB);
// Converts the rectangle's palette (plane 1, nb_colors entries) in place.
void ConvertPaletteToYUV(AVSubtitleRect& ARect);

// Blends ARect, whose palette is already YUV, into APicture (planes Y, U, V)
// of AWidth x AHeight. A rectangle that sticks out is moved back inside;
// one larger than the picture is cut to it.
void BlendSubtitleRect(const TAVPicture& APicture, const AVSubtitleRect& ARect, int AWidth,
                       int AHeight);

// Burns a subtitle into a picture for one showing and puts the picture back
// afterwards, so that drawing the same picture again (expose, resize while
// paused) does not blend it twice. The saved planes are kept for reuse.
class TSubtitleBurn {
public:
    // Saves the picture, then blends every rectangle of ASubtitle in order.
    void Apply(const TAVPicture& APicture, int AWidth, int AHeight, const AVSubtitle& ASubtitle);
    // Restores what the last Apply changed; nothing when none is pending.
    void Undo();

private:
    void CopyPlanes(bool ASave);

    TAVPicture FPicture;  // the picture last blended; empty once undone
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint8_t> FSaved;
};
