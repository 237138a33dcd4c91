// Due times of queued pictures: the nominal delay and the correction that
// makes the video follow the master clock. Worked on a bare record.
#include <gtest/gtest.h>

#include <memory>

#include "player/VideoState.h"
#include "player/display/DueTime.h"

namespace {

// Stands for the audio stream: only its presence is looked at.
AVStream AudioStream{};

// A record whose last picture had time 1.0 s, 40 ms after the one before,
// and was due at 100 s.
std::unique_ptr<TVideoState> Record(Tav_sync_type ASync, bool AWithAudio)
{
    auto is = std::make_unique<TVideoState>();
    is->av_sync_type = ASync;
    if (AWithAudio)
        is->audio_st = &AudioStream;
    is->frame_last_pts = 1.0;
    is->frame_last_delay = 0.04;
    is->frame_timer = 100.0;
    return is;
}

TEST(PlayerDueTime, NominalDelayIsThePtsStepWithinZeroAndTenSeconds)
{
    const struct {
        double pts;
        double due;        // frame_timer afterwards
        double lastDelay;  // frame_last_delay afterwards
    } cases[] = {
        {1.04, 100.04, 0.04},  {1.1, 100.1, 0.1},
        {1.0, 100.04, 0.04},    // no step: the last delay again
        {0.5, 100.04, 0.04},    // backwards
        {11.0, 100.04, 0.04},   // a step of 10 s is no frame duration
        {10.99, 109.99, 9.99},  // just below it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pts);
        // Following the video's own clock: no correction whatever the difference.
        auto is = Record(AV_SYNC_VIDEO_MASTER, true);
        EXPECT_NEAR(AdvanceDueTime(is.get(), c.pts, -5.0, 100.0), c.due, 1e-9);
        EXPECT_NEAR(is->frame_timer, c.due, 1e-9);
        EXPECT_NEAR(is->frame_last_delay, c.lastDelay, 1e-9);
        EXPECT_EQ(is->frame_last_pts, c.pts);
    }
}

TEST(PlayerDueTime, VideoFollowsTheMasterClockWithinTheThreshold)
{
    const struct {
        Tav_sync_type sync;
        bool audio;
        double pts;    // delay = pts - 1.0
        double diff;   // video clock less master clock
        double delay;  // added to the timer
    } cases[] = {
        // the delay (0.0625, exact in binary) is the threshold
        {AV_SYNC_AUDIO_MASTER, true, 1.0625, -0.0625, 0.0},
        {AV_SYNC_AUDIO_MASTER, true, 1.0625, -0.0624, 0.0625},
        {AV_SYNC_AUDIO_MASTER, true, 1.0625, 0.0624, 0.0625},
        {AV_SYNC_AUDIO_MASTER, true, 1.0625, 0.0625, 0.125},
        // a delay below 0.01 gives the threshold 0.01
        {AV_SYNC_AUDIO_MASTER, true, 1.005, -0.01, 0.0},
        {AV_SYNC_AUDIO_MASTER, true, 1.005, -0.009, 0.005},
        {AV_SYNC_AUDIO_MASTER, true, 1.005, 0.01, 0.01},
        // a difference of 10 s or more is not corrected, in either direction
        {AV_SYNC_AUDIO_MASTER, true, 1.04, 10.0, 0.04},
        {AV_SYNC_AUDIO_MASTER, true, 1.04, -10.0, 0.04},
        {AV_SYNC_AUDIO_MASTER, true, 1.04, 9.99, 0.08},
        {AV_SYNC_AUDIO_MASTER, true, 1.04, -9.99, 0.0},
        // audio master without audio: the video is the clock
        {AV_SYNC_AUDIO_MASTER, false, 1.04, -1.0, 0.04},
        // the external clock is followed with or without audio
        {AV_SYNC_EXTERNAL_CLOCK, false, 1.04, -1.0, 0.0},
        {AV_SYNC_EXTERNAL_CLOCK, false, 1.04, 1.0, 0.08},
        // a repeated delay is corrected too
        {AV_SYNC_AUDIO_MASTER, true, 20.0, 0.05, 0.08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sync << " pts " << c.pts << " diff " << c.diff);
        auto is = Record(c.sync, c.audio);
        EXPECT_NEAR(AdvanceDueTime(is.get(), c.pts, c.diff, 100.0), 100.0 + c.delay, 1e-9);
    }
}

TEST(PlayerDueTime, TimingLateByMoreThanATenthStartsAgainUnlessCatchingUpOrPaused)
{
    // The last picture was due at 100 s; the next one (40 ms on) is queued
    // at ANow.
    const struct {
        double now;
        double diff;  // video clock less master clock
        double due;
    } cases[] = {
        {100.14, 0.0, 100.04},  // 0.1 s late: kept
        {100.15, 0.0, 100.15},  // later: due when queued, the next 40 ms on
        {100.5, 0.05, 100.5},   // ahead, held, and still late
        {100.5, -0.05, 100.0},  // behind: its past due time catches up
        {99.0, 0.0, 100.04},    // queued ahead of time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << " diff " << c.diff);
        auto is = Record(AV_SYNC_AUDIO_MASTER, true);
        EXPECT_NEAR(AdvanceDueTime(is.get(), 1.04, c.diff, c.now), c.due, 1e-9);
        EXPECT_NEAR(is->frame_timer, c.due, 1e-9);
    }
    // Queued while paused, the timing is kept: the resume moves it on by
    // the pause.
    auto paused = Record(AV_SYNC_AUDIO_MASTER, true);
    paused->paused = 1;
    EXPECT_NEAR(AdvanceDueTime(paused.get(), 1.04, 0.0, 100.5), 100.04, 1e-9);
}

TEST(PlayerDueTime, ComputeDueTimeTakesVideoClockLessMasterClock)
{
    // Paused, the video clock is the picture on screen and the audio clock
    // is audio_clock (nothing left in the block): no wall clock involved.
    const struct {
        double videoPts, audioClock, due;
    } cases[] = {
        {5.0, 6.0, 100.0},   // video behind audio: at once
        {6.0, 5.0, 100.08},  // video ahead: held
        {5.0, 5.0, 100.04},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoPts);
        auto is = Record(AV_SYNC_AUDIO_MASTER, true);
        is->paused = 1;
        is->video_current_pts = c.videoPts;
        is->Sound.audio_clock = c.audioClock;
        EXPECT_NEAR(ComputeDueTime(is.get(), 1.04, 100.0), c.due, 1e-9);
    }
}

}  // namespace
