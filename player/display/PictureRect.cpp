/*
 * Works out the picture geometry. DisplayAspectRatio derives the display ratio from the aspect
 * setting, the pixel aspect and the picture size. FitPictureRect centres the largest even-sized
 * rectangle of that ratio in the area. SurfaceSize picks the surface size by priority.
 */
#include "player/display/PictureRect.h"

#include <cmath>

namespace {

// Nearest integer, halves to even, with the lowest bit cleared.
int32_t RoundEven(double AValue)
{
    // 425.4 rounds to 425 and then clears to 424; 427.6 gives 428.
    return static_cast<int32_t>(std::nearbyint(AValue)) & ~1;
}

}  // namespace

float DisplayAspectRatio(float AAspectRatio, int32_t AAreaWidth, int32_t AAreaHeight,
                         int32_t APixelNum, int32_t APixelDen, int32_t APictureWidth,
                         int32_t APictureHeight)
{
    // A negative setting with a zero-sized area falls through and follows the picture.
    if (AAspectRatio < 0.0f && AAreaWidth != 0 && AAreaHeight != 0)
        return static_cast<float>(AAreaWidth) / static_cast<float>(AAreaHeight);
    if (AAspectRatio > 0.0f)
        return AAspectRatio;
    float ar = APixelNum != 0 && APixelDen != 0
                   ? static_cast<float>(APixelNum) / static_cast<float>(APixelDen)
                   : 0.0f;
    if (ar <= 0.0f)
        ar = 1.0f;
    // A picture without a size has nothing to scale by.
    if (APictureHeight <= 0)
        return ar;
    // For 720x576 with pixel aspect 16/15, the result is 1.0667 × 1.25 ≈ 1.333.
    return ar * static_cast<float>(APictureWidth) / static_cast<float>(APictureHeight);
}

TPictureRect FitPictureRect(int32_t AAreaWidth, int32_t AAreaHeight, float AAspect)
{
    int32_t h = AAreaHeight;
    // The height is tried first. With a 640x480 area at 16/9, w is 853, which exceeds 640, so w
    // becomes 640, h becomes 360, and the rect is {0,60,640,360}.
    int32_t w = RoundEven(h * static_cast<double>(AAspect));
    if (w > AAreaWidth) {
        w = AAreaWidth;
        h = RoundEven(w / static_cast<double>(AAspect));
    }
    return {(AAreaWidth - w) / 2, (AAreaHeight - h) / 2, w, h};
}

void SurfaceSize(const TSurfaceSizeSources& ASources, int32_t& AWidth, int32_t& AHeight)
{
    // A full screen with a zero display width skips the window size and goes on to the picture
    // size.
    if (ASources.FullScreen && ASources.FullScreenWidth > 0) {
        AWidth = ASources.FullScreenWidth;
        AHeight = ASources.FullScreenHeight;
    } else if (!ASources.FullScreen && ASources.ScreenWidth > 0) {
        AWidth = ASources.ScreenWidth;
        AHeight = ASources.ScreenHeight;
    } else if (ASources.PictureWidth > 0 && ASources.PictureHeight > 0) {
        // Odd sizes are rounded down, for example 721x481 becomes 720x480.
        AWidth = ASources.PictureWidth & ~1;
        AHeight = ASources.PictureHeight & ~1;
    } else {
        AWidth = DefaultSurfaceWidth;
        AHeight = DefaultSurfaceHeight;
    }
}
