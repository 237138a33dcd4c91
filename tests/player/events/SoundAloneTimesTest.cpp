// Sound alone: CurrentPTS tells a seek's place as soon as the seek is done,
// playing or paused, runs on from there with the sound (a real-time
// measurement), and never passes the duration.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// One of SDL's sound buffers (1024 samples at 44.1 kHz) in microseconds:
// the sound after a seek starts with the packet that holds the place.
constexpr int64_t SoundBuffer = 23220;

const int64_t SeekTargets[] = {2500000, 1000000, 4000000};
const TSeekFlags SeekFlagSets[] = {TSeekFlags{}, TSeekFlags{TSeekFlag::sfAny}};

// Seeks while the sound plays: the clock tells the place at once and then
// runs with the sound, never before the place, nor ahead of the wall clock
// by more than what SDL holds and the block being decoded. A real-time
// measurement: the first check that fails is the run's result.
TRealTimeRun SeeksWhilePlaying(TPlayerScreen& AScreen)
{
    TFFPlayer player;
    const std::string sound = DirectSoundTo("tone.ogg.raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, "tone.ogg", false); !opened)
        return {opened, {}};
    TRealTimeWatch watch(player, sound);
    ::testing::AssertionResult held = ::testing::AssertionSuccess();
    const auto check = [&](bool AHolds, int64_t ATarget, int64_t ACurrent, const char* AWhat) {
        if (held && !AHolds)
            held = ::testing::AssertionFailure() << "after the seek to " << ATarget
                                                 << " the clock read " << ACurrent << ", " << AWhat;
    };
    if (!WaitUntil([&] { return player.CurrentPTS() > 300000; }))
        held = ::testing::AssertionFailure() << "the sound did not start";
    for (const int64_t target : SeekTargets)
        for (const TSeekFlags flags : SeekFlagSets) {
            player.Seek(target, flags, true);
            const int64_t atOnce = player.CurrentPTS();
            check(std::llabs(atOnce - target) <= SoundBuffer, target, atOnce, "not the place");
            const double done = TPositionLog::WallSeconds();
            for (int i = 0; i < 10; ++i) {
                RunCallsFor(30);
                const double since = TPositionLog::WallSeconds() - done;
                const int64_t current = player.CurrentPTS();
                check(current >= target - SoundBuffer, target, current, "before the place");
                check(current <= target + static_cast<int64_t>(since * 1000000) + 2 * SoundBuffer,
                      target, current, "ahead of the wall clock");
            }
        }
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    return {held, starvation};
}

TEST(PlayerSoundAloneTimes, CurrentPTSTellsASeeksPlaceAtOnceWhilePlaying)
{
    TPlayerScreen screen;
    ExpectHoldsInRealTime([&] { return SeeksWhilePlaying(screen); });
}

TEST(PlayerSoundAloneTimes, CurrentPTSTellsASeeksPlaceAtOnceWhilePausedAndStaysWithinTheDuration)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    ASSERT_TRUE(screen.Open(player, "tone.ogg", false));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 300000; }));
    player.Pause();
    for (const int64_t target : SeekTargets)
        for (const TSeekFlags flags : SeekFlagSets) {
            SCOPED_TRACE(testing::Message() << "paused, seek to " << target
                                            << (flags.Contains(TSeekFlag::sfAny) ? ", any" : ""));
            player.Seek(target, flags, true);
            EXPECT_NEAR(player.CurrentPTS(), target, SoundBuffer);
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
