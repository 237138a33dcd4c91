// Position and end reports of real playbacks, and the play-time limit.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// Position and state reports delivered on the event thread.
class TReportLog : public TStateLog, public TPositionLog {
public:
    explicit TReportLog(TCustomPlayer& APlayer) : TStateLog(APlayer), TPositionLog(APlayer) {}
};

// Each position reported against the one before. A picture shown late sets
// the video clock back to its own time, which the clock had already run
// past: by its lateness, a picture's time or two on a loaded machine.
::testing::AssertionResult RiseButForALatePicture(const std::vector<int64_t>& APositions)
{
    constexpr int64_t AllowedLateness = 100000;
    for (size_t i = 1; i < APositions.size(); ++i)
        if (APositions[i] <= APositions[i - 1] - AllowedLateness)
            return ::testing::AssertionFailure()
                   << "position " << i << " is " << APositions[i] << " after " << APositions[i - 1];
    return ::testing::AssertionSuccess();
}

// Plays AClip to its end.
TRealTimeRun PlayToTheEnd(const char* AClip, TPlayerScreen& AScreen)
{
    TFFPlayer player;
    TReportLog log(player);
    int64_t duration = 0;
    KeepOpenedDuration(player, duration);
    const std::string sound = DirectSoundTo(std::string(AClip) + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip, false); !opened)
        return {opened, {}};
    TRealTimeWatch watch(player, sound);
    EXPECT_TRUE(WaitUntil([&] { return log.Has(psEnd); }));
    // The end comes once the input has drained; the last pictures and
    // sound are still reported, near the duration and never past it.
    EXPECT_TRUE(WaitUntil([&] { return log.Positions().back() > duration - 100000; }, 5000));
    const TStarvation starvation = watch.Stop();
    const std::vector<int64_t> positions = log.Positions();
    if (positions.size() < 3)
        return {::testing::AssertionFailure() << positions.size() << " positions reported",
                starvation};
    EXPECT_GT(positions.back(), positions.front());
    EXPECT_LE(positions.back(), duration);
    EXPECT_GE(player.CurrentPTS(), positions.back());
    EXPECT_TRUE(player.Stop(true));
    return {RiseButForALatePicture(positions), starvation};
}

TEST(PlayerPositionEvents, PlaybackReportsRisingPositionsUpToTheDurationAndEnds)
{
    TPlayerScreen screen;
    for (const char* clip : {"pcm16_stereo.wav", "mpeg4_mp2.avi"}) {
        SCOPED_TRACE(clip);
        ExpectHoldsInRealTime([&] { return PlayToTheEnd(clip, screen); });
    }
}

TEST(PlayerPositionEvents, TheEndIsReportedOnceAfterTheLastPicture)
{
    TPlayerScreen screen;
    const struct {
        const char* clip;
        double lastPicture;  // seconds; 0 without video
    } cases[] = {
        {"h264_long_gop.mp4", 3.96},
        {"mpeg4_mp2.avi", 1.96},
        {"pcm16_stereo.wav", 0},
        {"tagged.mp3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        TFFPlayer player;
        TReportLog log(player);
        // The picture on the screen when the end is reported.
        std::atomic<double> shownAtEnd{-1.0};
        player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
            log.Add(AState);
            if (AState == psEnd && shownAtEnd < 0)
                shownAtEnd = PlayerCoreOf(player).FVideoState.load()->video_current_pts.load();
        });
        ASSERT_TRUE(screen.Open(player, c.clip, false));
        ASSERT_TRUE(WaitUntil([&] { return log.Has(psEnd); }));
        // The playback stays at its end: nothing more to report.
        RunCallsFor(1000);
        EXPECT_EQ(log.Count(psEnd), 1u);
        if (c.lastPicture > 0) {
            EXPECT_NEAR(shownAtEnd, c.lastPicture, 0.001);
            // The last picture stays on the screen, with its time.
            int64_t pts = -1;
            const int frame = FrameNumberOf(*player.CurrentFrame(pts));
            EXPECT_EQ(pts, static_cast<int64_t>(c.lastPicture * 1000000 + 0.5));
            EXPECT_EQ(frame, FrameAt(pts));
        }
        EXPECT_TRUE(player.Stop(true));
    }
}

// A playback running late passes decoded pictures over (decimation); the
// input's last picture is never one of them, so the end shows it.
TEST(PlayerPositionEvents, DecimationNeverPassesOverTheLastPicture)
{
    TPlayerScreen screen;
    const struct {
        const char* clip;
        int64_t lastPicture;  // microseconds
    } cases[] = {{"h264_long_gop.mp4", 3960000}, {"mpeg4_mp2.avi", 1960000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        TFFPlayer player;
        TStateLog log(player);
        ASSERT_TRUE(screen.Open(player, c.clip, false));
        // Once the first picture is shown (the start's flush is behind the
        // decoder), as late as can be: every picture after is passed over
        // but the last ones.
        int64_t first = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(first), first >= 0; }));
        PlayerCoreOf(player).FVideoState.load()->skip_frames = 1.0e6f;
        ASSERT_TRUE(WaitUntil([&] { return log.Has(psEnd); }));
        int64_t pts = -1;
        const int frame = FrameNumberOf(*player.CurrentFrame(pts));
        EXPECT_EQ(pts, c.lastPicture);
        EXPECT_EQ(frame, FrameAt(pts));
        EXPECT_TRUE(player.Stop(true));
    }
}

TEST(PlayerPositionEvents, AtTheEndTheWindowsSeekToTheStartAndPauseShowPictureZero)
{
    TPlayerScreen screen;
    for (const char* clip : {"h264_long_gop.mp4", "mpeg4_mp2.avi"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        // As the window does, on the main thread.
        std::vector<int64_t> positions;
        int ends = 0;
        player.SetOnPosition([&](TCustomPlayer*, int64_t APts) { positions.push_back(APts); });
        player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
            if (AState != psEnd)
                return;
            ++ends;
            positions.clear();
            player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
            player.Pause();
        });
        ASSERT_TRUE(screen.Open(player, clip, false));
        ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
        int64_t pts = -1;
        EXPECT_TRUE(WaitUntil(
            [&] {
                const int frame = FrameNumberOf(*player.CurrentFrame(pts));
                return player.Paused() && pts == 0 && frame == 0 && !positions.empty() &&
                       positions.back() == 0 && player.CurrentPTS() == 0 &&
                       PanelFrame(screen.Panel(), 4.0f / 3.0f) == 0;
            },
            5000))
            << "pts " << pts << ", position " << player.CurrentPTS();
        // And there it stays.
        RunCallsFor(500);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(FrameNumberOf(*player.CurrentFrame(pts)), 0);
        EXPECT_EQ(pts, 0);
        EXPECT_TRUE(player.Stop(true));
    }
}

TEST(PlayerPositionEvents, NothingIsReportedAfterTheEndUntilASeek)
{
    TPlayerScreen screen;
    // Pictures alone: the end comes with the last one, a picture's time
    // before the duration.
    for (const char* clip : {"mpeg4_bframes.avi", "pcm16_stereo.wav"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TReportLog log(player);
        // The positions reported before the end, taken as the end comes.
        std::atomic<size_t> beforeEnd{0};
        player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
            if (AState == psEnd && !log.Has(psEnd))
                beforeEnd = log.Positions().size();
            log.Add(AState);
        });
        ASSERT_TRUE(screen.Open(player, clip, false));
        ASSERT_TRUE(WaitUntil([&] { return log.Has(psEnd); }));
        // The clock runs on past the last picture, and the sound device
        // plays silence: nothing of it is reported.
        RunCallsFor(500);
        EXPECT_EQ(log.Positions().size(), beforeEnd.load());
        // A seek starts a new stretch, reported again.
        player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        EXPECT_TRUE(WaitUntil([&] { return log.Positions().size() > beforeEnd; }, 5000));
        EXPECT_TRUE(player.Stop(true));
    }
}

TEST(PlayerPositionEvents, PlayTimeStopsOrLoops)
{
    TPlayerScreen screen;
    {
        TFFPlayer player;
        TReportLog log(player);
        player.SetPlayTime(500000);
        player.SetRepeatType(rtStop);
        ASSERT_TRUE(screen.Open(player, "pcm16_stereo.wav", false));
        ASSERT_TRUE(WaitUntil([&] { return log.Has(psStop); }));
        EXPECT_FALSE(log.Has(psEnd));
        EXPECT_LT(log.Positions().back(), 1000000);
        EXPECT_TRUE(player.Stop(true));
    }
    {
        TFFPlayer player;
        TReportLog log(player);
        player.SetPlayTime(500000);
        player.SetRepeatType(rtLoop);
        ASSERT_TRUE(screen.Open(player, "pcm16_stereo.wav", false));
        // Back near the start after passing the limit, more than once.
        int loops = 0;
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<int64_t> p = log.Positions();
            loops = 0;
            for (size_t i = 1; i < p.size(); ++i)
                loops += p[i] < p[i - 1];
            return loops >= 2;
        }));
        EXPECT_FALSE(log.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
