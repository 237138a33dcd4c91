// A seek that waits returns once the first picture of the new position is
// queued: CurrentFrame right after it gives that picture, playing or paused,
// on a clip with B-frames and a key frame every 2 s.
#include <gtest/gtest.h>

#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"

namespace {

struct TSeekCase {
    int64_t Target;        // microseconds
    int64_t KeyFrame;      // where the seek lands: the key frame before the target
    int64_t NextKeyFrame;  // the first picture it may not give
};

// Back and forth, so that the picture before each seek lies on the far
// side of the one after it.
const TSeekCase SeekCases[] = {
    {3000000, 2000000, 4000000},
    {1000000, 0, 2000000},
    {3500000, 2000000, 4000000},
    {500000, 0, 2000000},
};

void SeekBackAndForth(TCustomPlayer& APlayer)
{
    for (int round = 0; round < 3; ++round) {
        for (const TSeekCase& c : SeekCases) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", seek to " << c.Target);
            APlayer.Seek(c.Target, TSeekFlags{}, true);
            int64_t pts = -1;
            const int frame = FrameNumberOf(*APlayer.CurrentFrame(pts));
            EXPECT_GE(pts, c.KeyFrame);
            EXPECT_LT(pts, c.NextKeyFrame);
            EXPECT_EQ(frame, FrameAt(pts));
        }
    }
}

TEST(PlayerWaitingSeek, ReturnsWithThePictureOfTheNewPosition)
{
    TPlayerScreen screen;
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        TFFPlayer player;
        ASSERT_TRUE(screen.Open(player, "h264_long_gop.mp4", paused));
        int64_t pts = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
        SeekBackAndForth(player);
        EXPECT_EQ(player.Paused(), paused);
        EXPECT_TRUE(player.Stop(true));
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
