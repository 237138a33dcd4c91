// Seeks land at or before their targets in files as users have them: MPEG
// program streams (one of a second, whose demuxer hands out the second key
// frame without its time stamp when it reads on from a seek), a transport
// stream with a key frame every second, and Matroska with a key frame every
// 5 s and two sound tracks, or every second with a Vorbis, an Opus and a
// subtitle track, or with three sound tracks and 5 s between key frames
// after I pictures the index lists but the library takes for none (more
// packets between them than a picture-less look-ahead would read); and an
// FLV whose index leads every place before its second key frame to the
// picture after the first, where no place before is accepted. Targets before
// the second key frame show the first; a seek for any frame shows the picture
// that holds its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "tests/fixtures/FrameNumberPattern.h"
#include "tests/player/support/LandingClip.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

struct TLandingCase {
    TLandingClip Clip;
    std::vector<int64_t> Targets;  // microseconds from the file's start, in this order
};

// scene_cuts.mkv: a key frame every second to 20 s, then none until 26.48 s.
constexpr int SceneCutKeys[] = {0,   25,  50,  75,  100, 125, 150, 175, 200, 225, 250, 275, 300,
                                325, 350, 375, 400, 425, 450, 475, 500, 662, 687, 712, 737};

const TLandingCase LandingCases[] = {
    {{"mpeg1_mp2.mpg", 10911, 12, 50},
     {47000, 100000, 250000, 476000, 600000, 1200000, 300000, 47000}},
    {{"mpeg2_1s.mpg", 10911, 12, 25},
     {47000, 100000, 300000, 476000, 600000, 900000, 476000, 200000}},
    {{"mpeg2_gop25.ts", 10911, 25, 75}, {619000, 100000, 900000, 1500000, 619000, 2500000, 990000}},
    {{"two_tracks.mkv", 5000, 125, 750},
     {21400000, 23000000, 24990000, 25700000, 21400000, 26470000, 4000000}},
    {{"tracks_and_subtitles.mkv", 14000, 25, 750},
     {21400000, 23000000, 24990000, 25700000, 21400000, 26470000, 4000000}},
    {{"scene_cuts.mkv", 14000, 25, 750, SceneCutKeys},
     {21400000, 23000000, 24990000, 25700000, 20600000, 26470000, 27000000, 4000000}},
};

// The frame numbers drawn into the pictures count modulo this.
constexpr int NumberedFrames = frame_pattern::MaxNumber + 1;

TEST(PlayerKeyFrameLanding, SeeksShowTheKeyFrameOrThePictureAtOrBeforeTheirTargets)
{
    TPlayerScreen screen;
    for (const TLandingCase& c : LandingCases) {
        const TLandingClip& clip = c.Clip;
        SCOPED_TRACE(clip.Name);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, clip.Name, false));
        int64_t pts = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
        player.Pause();
        for (const int64_t target : c.Targets)
            for (const bool any : {false, true}) {
                SCOPED_TRACE(testing::Message() << "seek to " << target << (any ? ", any" : ""));
                player.Seek(target, any ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
                const int expected = any ? PictureAt(clip, target) : KeyFrameAt(clip, target);
                const int frame = FrameNumberOf(*player.CurrentFrame(pts));
                EXPECT_EQ(frame, expected % NumberedFrames);
                EXPECT_EQ(pts, TimeOf(clip, expected));
            }
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    }
    // The player's own errors; a decoder may complain of a packet cut by a
    // seek into a program or transport stream.
    for (const std::string& line : TakeLoggedErrors())
        EXPECT_EQ(line.rfind('[', 0), 0u) << line;
}

// setup_repeated.flv: 24 pictures a second, stamped in milliseconds, key
// frames at pictures 0, 98, 154 and 200 of 269.
constexpr int RepeatedSetUpKeys[] = {0, 98, 154, 200};
constexpr int RepeatedSetUpPictures = 269;

int64_t RepeatedSetUpTime(int APicture)
{
    return (APicture * 1000 + 12) / 24 * 1000;
}

// The picture that holds ATarget, and the key frame at or before it.
int RepeatedSetUpPictureAt(int64_t ATarget)
{
    int picture = 0;
    while (picture + 1 < RepeatedSetUpPictures && RepeatedSetUpTime(picture + 1) <= ATarget)
        ++picture;
    return picture;
}
int RepeatedSetUpKeyAt(int64_t ATarget)
{
    const int picture = RepeatedSetUpPictureAt(ATarget);
    return *std::prev(
        std::upper_bound(std::begin(RepeatedSetUpKeys), std::end(RepeatedSetUpKeys), picture));
}

void ExpectRepeatedSetUpPicture(TCustomPlayer& APlayer, int AExpected)
{
    int64_t pts = -1;
    const int frame = FrameNumberOf(*APlayer.CurrentFrame(pts));
    EXPECT_EQ(frame, AExpected % NumberedFrames);
    EXPECT_EQ(pts, RepeatedSetUpTime(AExpected));
}

TEST(PlayerKeyFrameLanding, AnFlvIndexedPastItsFirstKeyFrameShowsItAndRewindsToItAfterTheEnd)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    ASSERT_TRUE(screen.Open(player, "setup_repeated.flv", true));
    int64_t pts = -1;
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
    for (const int64_t target : {int64_t{0}, int64_t{1120000}, int64_t{3700000}, int64_t{5000000},
                                 int64_t{4070000}, int64_t{40000}, int64_t{9000000}, int64_t{0}})
        for (const bool any : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seek to " << target << (any ? ", any" : ""));
            player.Seek(target, any ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
            ExpectRepeatedSetUpPicture(player, any ? RepeatedSetUpPictureAt(target)
                                                   : RepeatedSetUpKeyAt(target));
        }
    // Played from the last key frame to the end, then rewound as the window
    // does: the first picture again.
    player.Seek(int64_t{10000000}, TSeekFlags{}, true);
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
    player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
    player.Pause();
    EXPECT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts == 0; })) << pts;
    ExpectRepeatedSetUpPicture(player, 0);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
