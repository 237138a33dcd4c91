// With nothing open every control operation does nothing: the getters give
// -1, Paused is true, and the setters only keep their own values.
#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"

TEST(PlayerControlIdle, OperationsWithNothingOpenChangeNothing)
{
    MainThread::SetMainThread();
    TEngineScope engine;
    TFFPlayer player;
    std::vector<TPlayState> states;
    player.SetOnState([&](TCustomPlayer*, TPlayState s) { states.push_back(s); });
    player.Pause();
    player.Resume();
    player.TogglePause();
    player.StepToNextFrame();
    player.ToggleAudioDisplay();
    player.SetVideoStreamIndex(0);
    player.SetAudioStreamIndex(1);
    player.SetSubtitleStreamIndex(2);
    EXPECT_TRUE(player.Paused());
    EXPECT_EQ(player.VideoStreamIndex(), -1);
    EXPECT_EQ(player.AudioStreamIndex(), -1);
    EXPECT_EQ(player.SubtitleStreamIndex(), -1);
    EXPECT_FALSE(PlayerCoreOf(player).Fstep);
    player.SetAspectRatio(1.5f);
    EXPECT_EQ(player.AspectRatio(), 1.5f);
    player.SetShowAudio(saRDFT);
    EXPECT_EQ(player.ShowAudio(), saRDFT);
    MainThread::CheckSynchronize();
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(player.PlayState(), psPlay);

    // Without the libraries the format is refused by a message, not a throw.
    EXPECT_NO_THROW(player.SetFormat("avi"));
    EXPECT_EQ(player.LastErrMsg(), "libav or libsdl not loaded.");
    EXPECT_EQ(player.Format(), "");
}
