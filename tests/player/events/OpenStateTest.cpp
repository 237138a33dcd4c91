// A command given while a file opens: the state reported and PlayState
// follow it, not the open's own reports (the play thread's start, a paused
// open's pause once its first pictures are queued) that come after it.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

TEST(PlayerOpenState, TheStateFollowsTheLastCommandGivenDuringTheOpen)
{
    struct Case {
        const char* name;
        const char* clip;
        bool openPaused;
        void (TCustomPlayer::*command)();
        TPlayState state;
        bool paused;
    };
    const Case cases[] = {
        {"resume a paused open", "mpeg4_mp2.avi", true, &TCustomPlayer::Resume, psResume, false},
        {"toggle a paused open", "mpeg4_mp2.avi", true, &TCustomPlayer::TogglePause, psResume,
         false},
        {"step a paused open", "mpeg4_mp2.avi", true, &TCustomPlayer::StepToNextFrame, psStep,
         true},
        {"pause a playing open", "mpeg4_mp2.avi", false, &TCustomPlayer::Pause, psPause, true},
        {"resume a paused open of sound", "pcm16_stereo.wav", true, &TCustomPlayer::Resume,
         psResume, false},
        {"pause a playing open of sound", "pcm16_stereo.wav", false, &TCustomPlayer::Pause, psPause,
         true},
    };
    TPlayerScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFFPlayer player;
        TStateLog states(player);
        {
            // While the data lock is held the play thread makes no overlay
            // and reports no pause of sound opened paused: the open's own
            // reports can only come after the command.
            std::lock_guard hold(PlayerCoreOf(player).FDataLock);
            ASSERT_TRUE(screen.Open(player, c.clip, c.openPaused));
            (player.*c.command)();
        }
        // Long enough for the open's pictures and the reports they make.
        if (!c.paused)
            WaitUntil([&] { return player.CurrentPTS() > 500000; }, 5000);
        RunCallsFor(500);
        const std::vector<TPlayState> reported = states.States();
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), c.state) << ::testing::PrintToString(reported);
        EXPECT_EQ(player.PlayState(), c.state);
        EXPECT_EQ(player.Paused(), c.paused);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
