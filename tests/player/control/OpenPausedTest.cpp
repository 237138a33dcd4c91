// A file opened paused: it shows its first picture and reports its pause,
// also without video; a Resume before that picture is drawn plays on.
#include <gtest/gtest.h>

#include <mutex>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

TEST(PlayerOpenPaused, ShowsTheFirstPictureAndReportsThePause)
{
    TPlayerScreen screen;
    for (const char* clip : {"h264_long_gop.mp4", "mpeg4_mp2.avi"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, clip, true));
        ASSERT_TRUE(WaitUntil([&] { return states.Count(psPause) == 1; }));
        int64_t pts = -1;
        EXPECT_TRUE(WaitUntil(
            [&] {
                return FrameNumberOf(*player.CurrentFrame(pts)) == 0 &&
                       PanelFrame(screen.Panel(), 4.0f / 3.0f) == 0;
            },
            5000))
            << pts;
        // Paused, it stays there.
        RunCallsFor(300);
        EXPECT_EQ(FrameNumberOf(*player.CurrentFrame(pts)), 0);
        EXPECT_EQ(pts, 0);
        EXPECT_EQ(PanelFrame(screen.Panel(), 4.0f / 3.0f), 0);
        EXPECT_EQ(states.Count(psPause), 1u);
        EXPECT_TRUE(player.Paused());
        EXPECT_TRUE(player.Stop(true));
    }
    for (const char* clip : {"pcm16_stereo.wav", "tagged.mp3"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, clip, true));
        EXPECT_TRUE(WaitUntil([&] { return states.Count(psPause) == 1; }, 5000));
        EXPECT_TRUE(player.Paused());
        EXPECT_EQ(player.PlayState(), psPause);
        EXPECT_TRUE(player.Stop(true));
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerOpenPaused, AResumeBeforeTheFirstPictureIsDrawnPlays)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // No refresh pass draws until the resume has been made.
    PlayerCoreOf(player).FRefreshHeld = true;
    ASSERT_TRUE(screen.Open(player, "h264_long_gop.mp4", true));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    ASSERT_TRUE(WaitUntil([is] {
        std::lock_guard lock(is->pictq_mutex);
        return is->pictq_size > 0;
    }));
    player.Resume();
    PlayerCoreOf(player).FRefreshHeld = false;
    // The pictures come in time and the position moves on with the sound.
    EXPECT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 1000000; }, 5000))
        << player.CurrentPTS();
    int64_t pts = -1;
    EXPECT_GT(FrameNumberOf(*player.CurrentFrame(pts)), 12);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
