// The refresh pass on a record of a player, without a running playback:
// pictures dropped for lateness.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/runtime/FFmpegApi.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/Display.h"
#include "tests/engine/support/EngineTestEnvironment.h"

namespace {

const testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TLibrariesEnvironment(PlayerLibraries));

// Stands for the video stream: only its presence is looked at.
AVStream VideoStream{};

// A started playback of APlayer with two queued pictures at AFirst and
// AFirst + ASpacing, due ALate and ALate - ASpacing seconds before ANow, and
// the decoder's next picture at ANext.
std::unique_ptr<TVideoState> TwoPicturesDue(TFFPlayer& APlayer, double ANow, double AFirst,
                                            double ASpacing, double ALate, double ANext)
{
    auto is = std::make_unique<TVideoState>();
    is->Owner = &PlayerCoreOf(APlayer);
    is->video_st = &VideoStream;
    is->external_clock_time = 1;  // started
    is->pictq[0].pts = AFirst;
    is->pictq[0].due_time = ANow - ALate;
    is->pictq[1].pts = AFirst + ASpacing;
    is->pictq[1].due_time = ANow - ALate + ASpacing;
    is->pictq_size = 2;
    is->video_clock = ANext;
    return is;
}

TEST(PlayerRefreshPass, PicturesDroppedLateMoveTheVideoClockOn)
{
    // Two queued pictures, both due long ago: both are dropped. The clock
    // must pass them, or the decoder would queue every following picture as
    // behind, due at once, and the video would run far ahead of the sound.
    TFFPlayer player;
    const double now = ffapi::av_gettime() / 1000000.0;
    auto is = TwoPicturesDue(player, now, 1.0, 0.04, 2.0, 1.08);
    is->video_current_pts = 0.5;

    RefreshVideo(is.get(), true);
    EXPECT_EQ(is->pictq_size, 0);
    EXPECT_EQ(is->video_current_pts, 1.04);
    EXPECT_NEAR(is->video_current_pts_drift + now, 1.04, 0.5);
    EXPECT_GT(is->skip_frames, 1.0f);
}

TEST(PlayerRefreshPass, APassThatDropsAndShowsKeepsCurrentPTSAtTheShownPicture)
{
    // A rewind at the end: CurrentPTS stands at the end, and the start's
    // first two pictures, 2 ms apart, are both due. The pass drops the first
    // and shows the second, and reports nothing; a pause after it stops the
    // passes, so CurrentPTS must follow the shown picture now, or the paused
    // player would tell the end beside the start's picture.
    // The shown picture is drawn: on SDL's surface without a window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TFFPlayer player;
    PlayerCoreOf(player).FCurrentPTS = 1240000;
    const double now = ffapi::av_gettime() / 1000000.0;
    auto is = TwoPicturesDue(player, now, 0.0, 0.002, 0.1, 0.004);

    RefreshVideo(is.get(), true);
    ASSERT_EQ(is->pictq_size, 0);
    ASSERT_EQ(is->video_current_pts, 0.002);
    EXPECT_NEAR(player.CurrentPTS(), 2000, 100000);
}

}  // namespace
