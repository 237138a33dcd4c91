// Times right after an open: the first picture has the time a seek to the
// start gives it, and positions count from the file's start, never below it;
// the time line starts with the pictures and the sound, not with cue
// packets before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// The picture CurrentFrame gives and its time, once one is there.
struct TShown {
    int Frame = -1;
    int64_t Pts = -1;
};

TShown ShownPicture(TCustomPlayer& APlayer)
{
    TShown shown;
    WaitUntil([&] { return APlayer.CurrentFrame(shown.Pts), shown.Pts >= 0; }, 5000);
    shown.Frame = FrameNumberOf(*APlayer.CurrentFrame(shown.Pts));
    return shown;
}

TEST(PlayerOpenTimes, TheFirstPictureHasTheTimeASeekToTheStartGivesIt)
{
    TPlayerScreen screen;
    // A raw MPEG-1 stream stamps only its first packet; the program stream
    // starts its streams about half a second in.
    for (const char* clip : {"vbr_raw.m1v", "mpeg1_mp2.mpg"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, clip, true));
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
        const TShown opened = ShownPicture(player);
        EXPECT_EQ(opened.Frame, 0);
        player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, true);
        const TShown seeked = ShownPicture(player);
        EXPECT_EQ(seeked.Frame, 0);
        EXPECT_EQ(opened.Pts, seeked.Pts);
        EXPECT_LT(opened.Pts, 20000);
        // Playing on, every picture keeps the time of its place.
        player.Resume();
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 1000000; }, 5000));
        player.Pause();
        const TShown later = ShownPicture(player);
        EXPECT_EQ(later.Frame, FrameAt(later.Pts)) << later.Pts;
        EXPECT_TRUE(player.Stop(true));
    }
}

// The library starts the file with its cue packets, 0.72 s before the
// pictures (0.4 s of them): the slider would stand at 64 % at the open.
TEST(PlayerOpenTimes, CuesThatStartTheFileBeforeThePicturesLeaveTheTimeLineToThem)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    ASSERT_TRUE(screen.Open(player, "late_picture_cues.ts", true));
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
    EXPECT_NEAR(duration, 400000, 40000);
    const TShown opened = ShownPicture(player);
    EXPECT_EQ(opened.Frame, 0);
    EXPECT_EQ(opened.Pts, 0);
    ASSERT_TRUE(WaitUntil([&] { return !positions.Positions().empty(); }));
    EXPECT_EQ(positions.Positions().front(), 0);
    player.Seek(int64_t{200000}, TSeekFlags{TSeekFlag::sfAny}, true);
    const TShown seeked = ShownPicture(player);
    EXPECT_EQ(seeked.Pts, 200000);
    EXPECT_EQ(seeked.Frame, FrameAt(seeked.Pts));
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }, 5000));
    EXPECT_EQ(player.CurrentPTS(), duration);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerOpenTimes, PositionsCountFromTheFilesStartAndAreNeverNegative)
{
    TPlayerScreen screen;
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "opened paused" : "opened playing");
        TFFPlayer player;
        TStateLog states(player);
        TPositionLog positions(player);
        ASSERT_TRUE(screen.Open(player, "mpeg1_mp2.mpg", paused));
        ASSERT_TRUE(WaitUntil([&] { return !positions.Positions().empty(); }));
        EXPECT_GE(player.CurrentPTS(), 0);
        if (paused) {
            player.Resume();
            ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 500000; }, 5000));
        }
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
        const std::vector<int64_t> reported = positions.Positions();
        EXPECT_LT(reported.front(), 40000);
        EXPECT_GE(*std::min_element(reported.begin(), reported.end()), 0);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
