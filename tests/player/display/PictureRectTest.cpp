// Where a picture is drawn on the display area, and the surface's size.
#include <gtest/gtest.h>

#include "player/display/PictureRect.h"

namespace {

// DisplayAspectRatio turns the setting, pixel aspect and picture size into one ratio, and
// FitPictureRect gives the largest rectangle of that ratio that fits the area, centred. For
// example, 720x576 with square pixels on 800x600 gives 1.25, so the height fills 600, the width is
// 750, and x is (800 - 750) / 2 = 25.
TEST(PlayerPictureRect, PictureIsFittedToItsAspectAndCentred)
{
    const struct {
        const char* name;
        float aspect;  // AspectRatio
        int areaW, areaH;
        int sarNum, sarDen;  // pixel aspect of the picture
        int picW, picH;
        // The expected rectangle. Widths that follow from the height come out even in these cases
        // (321x241 gives 798 on 800x600 and 320 on its own size), while 16:9 on 321x241 keeps the
        // odd width 321.
        TPictureRect rect;
    } cases[] = {
        {"-1 fills the area", -1.0f, 800, 600, 1, 1, 720, 576, {0, 0, 800, 600}},
        {"square pixels 720x576", 0.0f, 800, 600, 1, 1, 720, 576, {25, 0, 750, 600}},
        {"unknown pixel aspect counts as square",
         0.0f,
         800,
         600,
         0,
         1,
         720,
         576,
         {25, 0, 750, 600}},
        {"16:9 is wider than the area", 16.0f / 9.0f, 800, 600, 1, 1, 720, 576, {0, 75, 800, 450}},
        {"pixel aspect 4:3 gives 16:9", 0.0f, 800, 600, 4, 3, 320, 240, {0, 75, 800, 450}},
        {"odd picture on the area", 0.0f, 800, 600, 1, 1, 321, 241, {1, 0, 798, 600}},
        {"odd picture on its own size", 0.0f, 321, 241, 1, 1, 321, 241, {0, 0, 320, 241}},
        {"16:9 on an odd area", 16.0f / 9.0f, 321, 241, 1, 1, 321, 241, {0, 30, 321, 180}},
        {"-1 before the area has a size follows the picture",
         -1.0f,
         0,
         0,
         1,
         1,
         320,
         240,
         {0, 0, 0, 0}},
        {"tall picture", 0.0f, 800, 600, 1, 1, 240, 320, {175, 0, 450, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float ar =
            DisplayAspectRatio(c.aspect, c.areaW, c.areaH, c.sarNum, c.sarDen, c.picW, c.picH);
        // The picture's size reaches the fit only through the ratio.
        const TPictureRect r = FitPictureRect(c.areaW, c.areaH, ar);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
    }
}

TEST(PlayerPictureRect, RatioIsSinglePrecision)
{
    // 800 / 600 in single precision is a shade above 4/3: 600 x it still
    // rounds to 800 and fits.
    EXPECT_EQ(DisplayAspectRatio(-1.0f, 800, 600, 0, 0, 0, 0), 800.0f / 600.0f);
    // Pixel aspect 4:3 times 320/240 is 16:9; it is compared within float tolerance because the
    // product need not equal 16.0f / 9.0f bit for bit.
    EXPECT_FLOAT_EQ(DisplayAspectRatio(0.0f, 0, 0, 4, 3, 320, 240), 16.0f / 9.0f);
}

// Full screen with an unknown full-screen size skips the asked window size and falls to the
// picture's size. With no source at all, the size is 640x480.
TEST(PlayerPictureRect, SurfaceSizeComesFromTheFirstSourceThatGivesOne)
{
    const struct {
        const char* name;
        TSurfaceSizeSources sources;
        int w, h;
    } cases[] = {
        // FullScreen, FS w/h, Screen w/h, Picture w/h
        {"full screen", {true, 1920, 1080, 400, 300, 321, 241}, 1920, 1080},
        {"full screen size unknown", {true, 0, 0, 400, 300, 321, 241}, 320, 240},
        {"asked size in a window", {false, 1920, 1080, 400, 300, 321, 241}, 400, 300},
        {"picture size, rounded down to even", {false, 1920, 1080, 0, 0, 321, 241}, 320, 240},
        {"nothing", {false, 0, 0, 0, 0, 0, 0}, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        SurfaceSize(c.sources, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

}  // namespace
