// The crop bands and scaler size of a video output follow a change of the
// decoded picture size.

#include <gtest/gtest.h>

#include "engine/vout/VideoOutputGeometry.h"

namespace {

// The tests need only two distinct format values to tell a format change from a size change.
constexpr int Yuv420 = 0;
constexpr int Rgb24 = 2;

// Builds a geometry that was set up for a 640x480 input. The scaler size is that input minus the
// bands. Passing 0 as the original size marks it as unknown.
TVideoOutputGeometry Vga(TCropBands ABands, int AOriginalWidth = 640, int AOriginalHeight = 480)
{
    TVideoOutputGeometry g;
    g.Bands = g.OriginalBands = ABands;
    g.OriginalWidth = AOriginalWidth;
    g.OriginalHeight = AOriginalHeight;
    g.ResampleWidth = 640 - ABands.Left - ABands.Right;
    g.ResampleHeight = 480 - ABands.Top - ABands.Bottom;
    g.ResamplePixFmt = Yuv420;
    return g;
}

TEST(VideoOutputGeometry, ChangeIsSeenInSizeOrFormat)
{
    const TVideoOutputGeometry g = Vga({16, 16, 0, 0});
    // Any difference in width, height or format counts as a change, even two rows.
    EXPECT_FALSE(InputGeometryChanged(g, 640, 480, Yuv420));
    EXPECT_TRUE(InputGeometryChanged(g, 320, 240, Yuv420));
    EXPECT_TRUE(InputGeometryChanged(g, 640, 482, Yuv420));
    EXPECT_TRUE(InputGeometryChanged(g, 640, 480, Rgb24));
}

TEST(VideoOutputGeometry, BandsFollowTheNewSize)
{
    struct TCase {
        const char* Name;
        TVideoOutputGeometry Geometry;
        int Width, Height;
        TCropBands Bands;
        int ResampleWidth, ResampleHeight;
    };
    // Odd case: 24 × 300/480 = 15 becomes 14, and 30 × 300/640 ≈ 14.06 becomes 14. The width is
    // then 300 - 14 - 2 = 284 and the height is 300 - 14 - 6 = 280.
    const TCase cases[] = {
        {"half size", Vga({16, 16, 0, 0}), 320, 240, {8, 8, 0, 0}, 320, 224},
        {"odd results made even", Vga({24, 10, 30, 6}), 300, 300, {14, 6, 14, 2}, 284, 280},
        {"original size unknown keeps the bands",
         Vga({16, 16, 8, 8}, 0, 0),
         320,
         240,
         {16, 16, 8, 8},
         304,
         208},
        {"no bands", Vga({}), 720, 576, {0, 0, 0, 0}, 720, 576},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVideoOutputGeometry g = c.Geometry;
        // Each band is scaled by the ratio of the new size to the original size on its own axis,
        // and the format is replaced.
        AdoptInputGeometry(g, c.Width, c.Height, Rgb24);
        EXPECT_EQ(g.Bands.Top, c.Bands.Top);
        EXPECT_EQ(g.Bands.Bottom, c.Bands.Bottom);
        EXPECT_EQ(g.Bands.Left, c.Bands.Left);
        EXPECT_EQ(g.Bands.Right, c.Bands.Right);
        EXPECT_EQ(g.ResampleWidth, c.ResampleWidth);
        EXPECT_EQ(g.ResampleHeight, c.ResampleHeight);
        EXPECT_EQ(g.ResamplePixFmt, Rgb24);
        // Adopting records the new size and format as current, so the same input no longer counts
        // as a change.
        EXPECT_FALSE(InputGeometryChanged(g, c.Width, c.Height, Rgb24));
    }
}

}  // namespace
