// Sound alone: a seek while paused moves the position at once, as it does
// with pictures, and the playback resumes from there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// The last position a player reported, on its event thread.
class TLastPosition {
public:
    explicit TLastPosition(TCustomPlayer& APlayer)
    {
        APlayer.SetOnPosition([this](TCustomPlayer*, int64_t APts) {
            std::lock_guard lock(FLock);
            FLast = APts;
        });
    }
    int64_t Get()
    {
        std::lock_guard lock(FLock);
        return FLast;
    }

private:
    std::mutex FLock;  // guards FLast
    int64_t FLast = -1;
};

// Both the position and CurrentPTS within a packet's time of APts.
bool At(TCustomPlayer& APlayer, TLastPosition& AReported, int64_t APts)
{
    constexpr int64_t NearEnough = 60000;
    return std::llabs(APlayer.CurrentPTS() - APts) < NearEnough &&
           std::llabs(AReported.Get() - APts) < NearEnough;
}

TEST(PlayerPausedSoundSeek, APausedSeekReportsItsPlaceAtOnce)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    TLastPosition reported(player);
    ASSERT_TRUE(screen.Open(player, "tone.ogg", true));
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
    for (const int64_t target : {2507000, 1000000, 4000000, 0}) {
        SCOPED_TRACE(target);
        player.Seek(target, TSeekFlags{}, true);
        EXPECT_TRUE(WaitUntil([&] { return At(player, reported, target); }, 5000))
            << player.CurrentPTS() << ", reported " << reported.Get();
        EXPECT_TRUE(player.Paused());
    }
    // Resumed, it plays on from the last place.
    player.Seek(int64_t{1000000}, TSeekFlags{}, true);
    ASSERT_TRUE(WaitUntil([&] { return At(player, reported, 1000000); }, 5000));
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 1300000; }, 5000));
    EXPECT_LT(player.CurrentPTS(), 2500000);
    EXPECT_TRUE(player.Stop(true));
}

// A pause given right after a seek waits for the seek: the sound may take
// the seek's flush before the pause holds it, and the pause stops the
// passes that report positions. The new place is reported all the same.
TEST(PlayerPausedSoundSeek, APauseRightAfterASeekReportsTheSeeksPlace)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TLastPosition reported(player);
    ASSERT_TRUE(screen.Open(player, "tone.ogg", false));
    for (const int64_t target : {3000000, 1000000, 4000000, 500000, 2000000, 0}) {
        SCOPED_TRACE(target);
        player.Seek(target, TSeekFlags{TSeekFlag::sfAny}, false);
        player.Pause();
        EXPECT_TRUE(WaitUntil([&] { return At(player, reported, target); }, 30000))
            << player.CurrentPTS() << ", reported " << reported.Get();
        EXPECT_TRUE(player.Paused());
        player.Resume();
        // Played on a little, away from the next target.
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > target + 100000; }, 30000));
    }
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerPausedSoundSeek, AtTheEndTheWindowsSeekToTheStartShowsTheStart)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TLastPosition reported(player);
    // As the window does, on the main thread.
    int ends = 0;
    player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
        if (AState != psEnd)
            return;
        ++ends;
        player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        player.Pause();
    });
    ASSERT_TRUE(screen.Open(player, "pcm16_stereo.wav", false));
    // However long a loaded machine takes: no measurement of time. Each wait
    // says what the player showed when it gave up.
    const auto state = [&] {
        return std::to_string(player.CurrentPTS()) + ", reported " +
               std::to_string(reported.Get()) + (player.Paused() ? ", paused" : ", playing");
    };
    ASSERT_TRUE(MainThread::WaitDraining([&] { return ends > 0; }, std::chrono::seconds(30)))
        << "no end: " << state();
    EXPECT_TRUE(MainThread::WaitDraining([&] { return player.Paused() && At(player, reported, 0); },
                                         std::chrono::seconds(30)))
        << "not back at the start: " << state();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
