// A seek lands at or before its target: on the key frame before it, or,
// asked for any frame, on the picture that holds the target. Clips whose
// demuxers like to land after the target: VP8 WebM with a key frame every
// 4 s, read ahead past the targets, an MPEG program stream, which seeks by
// the time stamps it finds, and raw MPEG-1 video, with and without
// B-pictures, whose reference pictures come without time stamps and whose
// B-pictures are stamped a picture late, and with 8 s between key frames and
// no sound: a seek for any frame passes over up to 200 pictures, as many
// packets as the read loop holds back at a time, paused as well.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/FrameNumberPattern.h"
#include "tests/player/support/LandingClip.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

const TLandingClip LandingClips[] = {
    {"vp8_sparse_keys.webm", 3000, 100, 200},
    {"mpeg1_mp2.mpg", 10911, 12, 50},
    {"vbr_raw.m1v", 0, 12, 100},
    {"bframes_raw.m1v", 0, 12, 100},
    {"sparse_keys_raw.m1v", 0, 200, 600},
};

// Back and forth over the clip, into stretches already read and not.
std::vector<int64_t> Targets(const TLandingClip& AClip)
{
    const int64_t end = TimeOf(AClip, AClip.Pictures - 1);
    return {end * 46 / 100, end / 100,      end * 80 / 100, 50000,
            end * 23 / 100, end * 55 / 100, end * 99 / 100, TimeOf(AClip, AClip.KeyEvery)};
}

void ExpectShown(TCustomPlayer& APlayer, const TLandingClip& AClip, int AExpected)
{
    int64_t pts = -1;
    const int frame = FrameNumberOf(*APlayer.CurrentFrame(pts));
    EXPECT_EQ(frame, AExpected % (frame_pattern::MaxNumber + 1));
    EXPECT_EQ(pts, TimeOf(AClip, AExpected));
}

TEST(PlayerSeekLanding, ASeekLandsOnTheKeyFrameOrThePictureAtOrBeforeItsTarget)
{
    TPlayerScreen screen;
    for (const TLandingClip& clip : LandingClips)
        for (const bool paused : {true, false}) {
            SCOPED_TRACE(testing::Message() << clip.Name << (paused ? ", paused" : ", playing"));
            TFFPlayer player;
            TStateLog states(player);
            ASSERT_TRUE(screen.Open(player, clip.Name, paused));
            int64_t pts = -1;
            ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
            if (!paused)
                player.Pause();
            for (const int64_t target : Targets(clip)) {
                SCOPED_TRACE(testing::Message() << "seek to " << target);
                player.Seek(target, TSeekFlags{}, true);
                ExpectShown(player, clip, KeyFrameAt(clip, target));
                player.Seek(target, TSeekFlags{TSeekFlag::sfAny}, true);
                ExpectShown(player, clip, PictureAt(clip, target));
            }
            // None of these places is the end.
            EXPECT_FALSE(states.Has(psEnd));
            EXPECT_TRUE(player.Stop(true));
        }
    // The player's own errors; a decoder may complain of a packet cut by a
    // seek into the program stream, which seeks by bytes.
    for (const std::string& line : TakeLoggedErrors())
        EXPECT_EQ(line.rfind('[', 0), 0u) << line;
}

TEST(PlayerSeekLanding, ASliderDragBackShowsThePlaceAndPlaysOnFromIt)
{
    TPlayerScreen screen;
    const TLandingClip& clip = LandingClips[0];
    TFFPlayer player;
    TStateLog states(player);
    ASSERT_TRUE(screen.Open(player, clip.Name, false));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 4900000; }, 10000));
    // As the window does when the slider is let go.
    const int64_t target = 3713000;
    player.Pause();
    player.Seek(target, TSeekFlags{}, false);
    player.Resume();
    int64_t pts = -1;
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts < target; }, 5000)) << pts;
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() < target; }, 5000));
    // It plays on from there, not from near the end.
    const int64_t from = player.CurrentPTS();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > from + 500000; }, 5000));
    EXPECT_LT(player.CurrentPTS(), target);
    const int frame = FrameNumberOf(*player.CurrentFrame(pts));
    EXPECT_EQ(frame, FrameAt(pts - clip.FirstPicture));
    EXPECT_FALSE(states.Has(psEnd));
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
