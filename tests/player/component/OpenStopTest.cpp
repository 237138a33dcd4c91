// Opening and stopping playbacks: repeated open/stop, open over a running
// playback, destroying an open player, and calls from inside the player's
// own waits.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/SDLApi.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"

namespace {

struct OpenedFile {
    int streams = 0;  // as the player's prober sees the open file
    int64_t duration = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

struct ClipCase {
    const char* clip;
    int32_t width;  // -1 for a file without video
    int32_t height;
};

const ClipCase Clips[] = {
    {"mpeg4_mp2.avi", 320, 240},   {"h264_aac.mp4", 320, 240}, {"pcm16_stereo.wav", -1, -1},
    {"中文 名字:1.avi", 320, 240}, {"mpeg2_mp2.ts", 320, 240},
};

TEST(PlayerOpenStop, TwentyOpensAndStopsInARow)
{
    TPlayerScreen screen;
    TFFPlayer player;
    std::vector<OpenedFile> opened;
    std::vector<TPlayState> states;
    player.SetOnFileOpen(
        [&](TCustomPlayer*, int64_t d, int32_t w, int32_t h, int32_t& sw, int32_t& sh) {
            opened.push_back({player.AVProbe().StreamCount(), d, w, h, sw, sh});
            sw = 0;  // a zero size takes the window's client size
        });
    player.SetOnState([&](TCustomPlayer*, TPlayState s) { states.push_back(s); });

    for (int i = 0; i < 20; ++i) {
        const ClipCase& c = Clips[i % std::size(Clips)];
        SCOPED_TRACE(std::string(c.clip) + " #" + std::to_string(i));
        const std::u16string file = U16(ClipPath(c.clip));
        opened.clear();
        ASSERT_TRUE(player.Open(file, screen.Handle(), i % 2 == 1)) << player.LastErrMsg();
        EXPECT_EQ(player.FileName(), file);
        EXPECT_EQ(player.ScreenHandle(), screen.Handle());
        // SDL's timer thread would wake every millisecond for nothing.
        EXPECT_EQ(sdlapi::SDL_WasInit(SDL_INIT_TIMER), 0u);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NEAR(opened[0].duration, 2000000, 100000);
        EXPECT_EQ(opened[0].streams, c.width > 0 ? 2 : 1);
        EXPECT_EQ(opened[0].width, c.width);
        EXPECT_EQ(opened[0].height, c.height);
        EXPECT_EQ(player.ScreenWidth(), 320);
        EXPECT_EQ(player.ScreenHeight(), 240);
        EXPECT_TRUE(player.Stop(true));
        EXPECT_EQ(player.PlayState(), psStop);
        EXPECT_EQ(player.AVProbe().FileHandle(), nullptr) << "unbound before the input closed";
    }
    // Every playback ends with exactly one psStop; a psPlay may be overtaken
    // by it before delivery.
    EXPECT_EQ(std::count(states.begin(), states.end(), psStop), 20);
    EXPECT_EQ(states.back(), psStop);
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerOpenStop, OpenOverARunningPlaybackStartsAfresh)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    // Per-playback settings made while a file plays are gone with it.
    player.SetPlayTime(5000000);
    player.SetRepeatType(rtLoop);
    player.Setstart_time(1000000);
    player.SetDisableDisplay(true);
    ASSERT_TRUE(screen.Open(player, "h264_aac.mp4", false));
    EXPECT_EQ(player.PlayTime(), AV_NOPTS_VALUE);
    EXPECT_EQ(player.RepeatType(), rtStop);
    EXPECT_EQ(player.start_time(), AV_NOPTS_VALUE);
    EXPECT_TRUE(player.DisableVideo()) << "no display means no video";
    EXPECT_EQ(player.FileName(), U16(ClipPath("h264_aac.mp4")));

    // A stop that does not wait only asks; the waiting one finishes it.
    EXPECT_TRUE(player.Stop(false));
    EXPECT_TRUE(player.Stop(true));
    EXPECT_EQ(player.PlayState(), psStop);
}

TEST(PlayerOpenStop, DestroyWhileOpenStopsAndReportsNothingMore)
{
    TPlayerScreen screen;
    bool destroying = false;
    int lateReports = 0;
    auto player = std::make_unique<TFFPlayer>();
    player->SetOnState([&](TCustomPlayer*, TPlayState) { lateReports += destroying ? 1 : 0; });
    player->SetOnPosition([&](TCustomPlayer*, int64_t) { lateReports += destroying ? 1 : 0; });
    ASSERT_TRUE(screen.Open(*player, "h264_aac.mp4", false));
    destroying = true;
    player.reset();
    EXPECT_EQ(lateReports, 0);
}

TEST(PlayerOpenStop, OpenAndStopFromInsideAWaitAreRefused)
{
    TPlayerScreen screen;
    TFFPlayer player;
    const std::u16string file = U16(ClipPath("mpeg4_mp2.avi"));
    bool reentered = false, openResult = true, stopResult = true;
    std::string openMessage, stopMessage;
    // psStop is handed over while Stop(true) waits for the player's threads.
    player.SetOnState([&](TCustomPlayer* sender, TPlayState s) {
        if (s != psStop || reentered)
            return;
        reentered = true;
        openResult = sender->Open(file, screen.Handle(), false);
        openMessage = sender->LastErrMsg();
        stopResult = sender->Stop(true);
        stopMessage = sender->LastErrMsg();
    });
    ASSERT_TRUE(player.Open(file, screen.Handle(), false)) << player.LastErrMsg();
    EXPECT_TRUE(player.Stop(true));
    ASSERT_TRUE(reentered);
    EXPECT_FALSE(openResult);
    EXPECT_EQ(openMessage, "Cannot Open while the player waits for its threads.");
    EXPECT_FALSE(stopResult);
    EXPECT_EQ(stopMessage, "Cannot Stop while the player waits for its threads.");

    // The player is whole afterwards.
    ASSERT_TRUE(player.Open(file, screen.Handle(), false)) << player.LastErrMsg();
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
