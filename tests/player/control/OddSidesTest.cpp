// CurrentFrame of pictures of odd sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

// The overlay takes odd sides rounded down to even; the picture on the
// screen is still whole in the bitmap: a 321x241 clip, and a real FLAC's
// 371x320 front cover. Flipped, the same picture upside down.
TEST(PlayerOddSides, CurrentFrameKeepsThePictureWhole)
{
    TPlayerScreen screen;
    struct TCase {
        std::string Path;
        int Width, Height;
    };
    const TCase cases[] = {{ClipPath("odd_321x241.avi"), 321, 241},
                           {RealMediaPath("flac/bear_with_picture.flac"), 371, 320}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        std::vector<std::vector<uint8_t>> rows[2];
        for (const bool flip : {false, true}) {
            TFFPlayer player;
            player.SetDisableAudio(true);
            player.SetVerticalFlip(flip);
            ASSERT_TRUE(player.Open(U16(c.Path), screen.Handle(), true)) << player.LastErrMsg();
            int64_t pts = -1;
            ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
            const TBitmap& frame = *player.CurrentFrame();
            EXPECT_EQ(frame.Width(), c.Width);
            EXPECT_EQ(frame.Height(), c.Height);
            for (int y = 0; y < frame.Height(); ++y)
                rows[flip].emplace_back(frame.ScanLine(y), frame.ScanLine(y) + 3 * frame.Width());
            EXPECT_TRUE(player.Stop(true));
        }
        ASSERT_EQ(rows[0].size(), rows[1].size());
        // Rows of the flipped picture are those of the plain one from the
        // bottom up, but for the colour a chroma row shares.
        double difference = 0;
        const size_t height = rows[0].size();
        for (size_t y = 0; y < height; ++y)
            for (size_t i = 0; i < rows[0][y].size(); ++i)
                difference += std::abs(rows[1][y][i] - rows[0][height - 1 - y][i]);
        EXPECT_LT(difference / static_cast<double>(height * rows[0][0].size()), 4.0);
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
