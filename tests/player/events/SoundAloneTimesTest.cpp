// Sound alone: CurrentPTS tells a seek's place as soon as the seek is done,
// playing or paused, runs on from there with the sound, and never passes
// the duration.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// One of SDL's sound buffers (1024 samples at 44.1 kHz) in microseconds:
// the sound after a seek starts with the packet that holds the place.
constexpr int64_t SoundBuffer = 23220;

TEST(PlayerSoundAloneTimes, CurrentPTSTellsASeeksPlaceAtOnceAndStaysWithinTheDuration)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    ASSERT_TRUE(screen.Open(player, "tone.ogg", false));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 300000; }));
    for (const bool paused : {false, true}) {
        if (paused)
            player.Pause();
        for (const int64_t target : {2500000, 1000000, 4000000})
            for (const TSeekFlags flags : {TSeekFlags{}, TSeekFlags{TSeekFlag::sfAny}}) {
                SCOPED_TRACE(testing::Message()
                             << (paused ? "paused" : "playing") << ", seek to " << target
                             << (flags.Contains(TSeekFlag::sfAny) ? ", any" : ""));
                player.Seek(target, flags, true);
                EXPECT_NEAR(player.CurrentPTS(), target, SoundBuffer);
                // From there the clock runs with the sound, never before the
                // place, nor ahead of the wall clock by more than what SDL
                // holds and the block being decoded.
                const double done = TPositionLog::WallSeconds();
                for (int i = 0; i < 10; ++i) {
                    RunCallsFor(30);
                    const double since = TPositionLog::WallSeconds() - done;
                    const int64_t current = player.CurrentPTS();
                    EXPECT_GE(current, target - SoundBuffer);
                    EXPECT_LE(current,
                              target + static_cast<int64_t>(since * 1000000) + 2 * SoundBuffer);
                }
            }
    }
    // Played to the end, the clock stays at the duration.
    player.Seek(int64_t{4500000}, TSeekFlags{}, true);
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
    RunCallsFor(500);
    EXPECT_LE(player.CurrentPTS(), duration);
    EXPECT_GE(player.CurrentPTS(), duration - SoundBuffer);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
