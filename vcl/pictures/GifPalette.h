#pragma once
// The colours of a GIF picture: at most 256, chosen from the picture itself.

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

struct TPaletteColour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};

struct TIndexedPicture {
    std::vector<TPaletteColour> Colours;  // 1 to 256
    std::vector<uint8_t> Indexes;         // one per pixel, rows top-down
};

// Every colour of the picture when it has at most 256 of them. Otherwise 256
// colours found by median cut over the picture's colours (each cut where it
// leaves the least squared error), and the pixels mapped to them with
// Floyd-Steinberg error diffusion, so that gradients keep their shading.
TIndexedPicture IndexedPicture(const TBitmap& bitmap);
