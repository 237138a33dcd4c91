// A paused playback settles: with nothing new to show, its threads wait for
// a wake instead of passing over the display every few milliseconds. Sound
// alone with any audio display, video, and files of a single picture, which
// report their pause as any other file does and their end only once played.
#include <gtest/gtest.h>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/PauseWake.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

bool Idle(TCustomPlayer& APlayer)
{
    TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    return is && PausedDisplayIdle(is);
}

// Becomes idle, and stays so: nothing wakes it meanwhile.
void ExpectSettles(TCustomPlayer& APlayer)
{
    ASSERT_TRUE(WaitUntil([&] { return Idle(APlayer); }, 5000));
    for (int i = 0; i < 10; ++i) {
        RunCallsFor(30);
        ASSERT_TRUE(Idle(APlayer)) << i;
    }
}

TEST(PlayerPausedIdle, SoundAloneSettlesWithEveryAudioDisplay)
{
    TPlayerScreen screen;
    for (const TShowAudio mode : {saNone, saWave, saRDFT}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TFFPlayer player;
        TStateLog states(player);
        player.SetShowAudio(mode);
        ASSERT_TRUE(screen.Open(player, "tone.ogg", true));
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
        ExpectSettles(player);
        player.Resume();
        EXPECT_FALSE(Idle(player));
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 300000; }, 5000));
        player.Pause();
        ExpectSettles(player);
        // A new display mode is drawn once, then the display stands again.
        player.ToggleAudioDisplay();
        ExpectSettles(player);
        EXPECT_TRUE(player.Stop(true));
    }
}

TEST(PlayerPausedIdle, VideoSettlesOpenedPausedAndPausedAfterPlaying)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", true));
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
    ExpectSettles(player);
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 300000; }, 5000));
    player.Pause();
    ExpectSettles(player);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerPausedIdle, AFileOfOnePictureReportsItsPauseAndItsEndOnlyOncePlayed)
{
    TPlayerScreen screen;
    for (const char* clip : {"one_picture_8x8.webm", "one_pixel.gif", "one_pixel.avi"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, clip, true));
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
        ExpectSettles(player);
        EXPECT_EQ(states.Count(psPause), 1u);
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_EQ(player.PlayState(), psPause);
        // Played, it ends at once; the window then seeks to the start and
        // pauses, and there the file stays.
        player.Resume();
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }, 5000));
        player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        player.Pause();
        ExpectSettles(player);
        EXPECT_EQ(states.Count(psEnd), 1u);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
