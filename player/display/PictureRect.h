#pragma once
// Where a picture goes on the display area, and the size of the surface.

#include <cstdint>

struct TPictureRect {
    int32_t x, y, w, h;
};

// The display aspect ratio (width to height) of a picture of APictureWidth x
// APictureHeight with pixel aspect APixelNum/APixelDen (0/0 when unknown).
// AAspectRatio < 0 fills a display area that has a size, > 0 is the ratio
// itself, 0 follows the picture.
float DisplayAspectRatio(float AAspectRatio, int32_t AAreaWidth, int32_t AAreaHeight,
                         int32_t APixelNum, int32_t APixelDen, int32_t APictureWidth,
                         int32_t APictureHeight);

// The largest rectangle of ratio AAspect (even sizes) centred in the area.
TPictureRect FitPictureRect(int32_t AAreaWidth, int32_t AAreaHeight, float AAspect);

// Surface size when nothing gives one.
inline constexpr int32_t DefaultSurfaceWidth = 640;
inline constexpr int32_t DefaultSurfaceHeight = 480;

struct TSurfaceSizeSources {
    bool FullScreen;
    int32_t FullScreenWidth, FullScreenHeight;  // of the display
    int32_t ScreenWidth, ScreenHeight;          // asked for in a window; 0 for none
    int32_t PictureWidth, PictureHeight;        // of the filtered pictures; 0 for none
};

// The surface size: full screen, the asked size, the pictures' (rounded down
// to even), else 640 x 480.
void SurfaceSize(const TSurfaceSizeSources& ASources, int32_t& AWidth, int32_t& AHeight);
