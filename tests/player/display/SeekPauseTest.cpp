// The seek request and the pause toggle on a record of a player, without a
// running playback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "player/FFPlay.h"
#include "player/control/SeekRequest.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "player/display/PauseToggle.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/player/support/SeekProbe.h"

namespace {

const testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TLibrariesEnvironment(ConverterLibraries));

class PlayerSeekPause : public testing::Test {
protected:
    void SetUp() override
    {
        is = std::make_unique<TVideoState>();
        is->Owner = &PlayerCoreOf(player);
    }
    void TearDown() override { PlayerCoreOf(player).FVideoState = nullptr; }
    TFFPlayer player;
    std::unique_ptr<TVideoState> is;
};

TEST_F(PlayerSeekPause, SeekRequestFillsTheFieldsAndAPendingOneIsKept)
{
    PlayerCoreOf(player).FVideoState = is.get();
    RequestSeek(is.get(), 5000000, 2000000, {TSeekFlag::sfBackward}, false);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_req, 1);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_pos, 5000000);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_rel, 2000000);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_flags, AVSEEK_FLAG_BACKWARD);
    EXPECT_TRUE(TSeekProbe(is->Seek).FSeeking);
    EXPECT_FALSE(TSeekProbe(is->Seek).FSeekEvent.IsSet());

    // A second request while the first waits changes nothing.
    TSeekProbe(is->Seek).FSeeking = false;
    RequestSeek(is.get(), 1, 1, {TSeekFlag::sfByte}, false);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_pos, 5000000);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_flags, AVSEEK_FLAG_BACKWARD);
    EXPECT_FALSE(TSeekProbe(is->Seek).FSeeking);
}

TEST_F(PlayerSeekPause, WaitingSeekEndsWhenThePlaybackIsGone)
{
    // Nobody carries the seek out; the record is not (or no longer) the
    // player's playback, so the wait ends after one poll.
    is->video_stream = 0;
    const auto start = std::chrono::steady_clock::now();
    RequestSeek(is.get(), 0, 0, {}, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PlayerSeekPause, ResumeMovesTheClocksOnByThePause)
{
    const struct {
        const char* name;
        int readPauseReturn;
        double pts;  // video_current_pts afterwards
    } cases[] = {
        {"demuxer paused", 0, 4.0 - 98.0 + 100.0},  // the picture moves on by the pause
        {"demuxer cannot pause", AVERROR(ENOSYS), 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Paused at wall clock 98 s on the picture of 4 s; resumed at 100 s.
        is->read_pause_return = c.readPauseReturn;
        is->video_current_pts = 4.0;
        is->video_current_pts_drift = 4.0 - 98.0;
        is->frame_timer = 98.04;
        is->external_clock = 4.0;
        is->external_clock_time = 98000000;
        ResumeClocks(is.get(), [] { return int64_t{100000000}; });
        EXPECT_NEAR(is->frame_timer, 98.04 + 100.0 - 94.0 - 4.0, 1e-9);
        EXPECT_NEAR(is->video_current_pts, c.pts, 1e-9);
        EXPECT_NEAR(is->video_current_pts_drift, c.pts - 100.0, 1e-9);
        // The external clock goes on from where the pause held it.
        EXPECT_EQ(is->external_clock, 4.0);
        EXPECT_EQ(is->external_clock_time, 100000000);
    }
}

TEST_F(PlayerSeekPause, ToggleNeverBlocksOnAMissingSeekOrPicture)
{
    PlayerCoreOf(player).FVideoState = is.get();
    is->video_stream = 0;
    TSeekProbe(is->Seek).FSeekEvent.ResetEvent();
    TSeekProbe(is->Seek).FPictEvent.ResetEvent();
    ToggleStreamPause(is.get());  // waits 250 ms twice at most, then pauses
    EXPECT_EQ(is->paused, 1);
    EXPECT_TRUE(TSeekProbe(is->Seek).FSeekEvent.IsSet());
    EXPECT_TRUE(TSeekProbe(is->Seek).FPictEvent.IsSet());
    ToggleStreamPause(is.get());
    EXPECT_EQ(is->paused, 0);
    // Without a playback of its own the toggle does nothing.
    PlayerCoreOf(player).FVideoState = nullptr;
    ToggleStreamPause(is.get());
    EXPECT_EQ(is->paused, 0);
}

TEST_F(PlayerSeekPause, ExternalClockStandsStillOverAPause)
{
    PlayerCoreOf(player).FVideoState = is.get();
    EXPECT_FALSE(ExternalClockStarted(is.get()));
    StartExternalClock(is.get(), 7.0);
    ASSERT_TRUE(ExternalClockStarted(is.get()));
    EXPECT_NEAR(GetExternalClock(is.get()), 7.0, 0.5);
    ToggleStreamPause(is.get());
    const double held = is->external_clock;
    EXPECT_NEAR(held, 7.0, 0.5);
    ToggleStreamPause(is.get());
    EXPECT_NEAR(GetExternalClock(is.get()), held, 0.5);
}

}  // namespace
