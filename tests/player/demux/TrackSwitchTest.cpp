// Switching the sound track while the file plays: the new track sounds at
// once, from where the playback stands, in step with the pictures, which
// keep pace with the wall clock. Early in the file, where the demux thread
// has read the old track's sound far ahead, and late, where it has read the
// whole file. A real-time measurement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SdlTestEnvironment.h"
#include "tests/player/support/SoundCapture.h"

namespace {

// two_tracks.mkv: a 440 Hz track (stream 1) and an 880 Hz one (stream 2),
// stereo at 48 kHz.
constexpr int SecondTrack = 2;
constexpr double Rate = 48000.0;

// The tone's frequency in the first channel of ASeconds of AOut from the
// frame AFrom on: half its sign changes a second.
double ToneAt(const std::vector<int16_t>& AOut, size_t AFrom, double ASeconds)
{
    const size_t frames = static_cast<size_t>(ASeconds * Rate);
    if ((AFrom + frames) * 2 > AOut.size())
        return 0.0;
    int changes = 0;
    for (size_t i = AFrom + 1; i < AFrom + frames; ++i)
        changes += (AOut[2 * i] >= 0) != (AOut[2 * (i - 1)] >= 0);
    return changes / 2.0 / ASeconds;
}

TRealTimeRun SwitchWhilePlaying(TPlayerScreen& AScreen, int64_t AFrom)
{
    TFFPlayer player;
    player.SetTriggerEventInMainThread(false);
    TPositionLog positions(player);
    const std::string sound = DirectSoundTo("two_tracks.raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, "two_tracks.mkv", false); !opened)
        return {opened, {}};
    player.Seek(AFrom, TSeekFlags{TSeekFlag::sfAny}, true);
    // Played a while: the demux thread reads ahead of the sound.
    RunCallsFor(1000);
    player.SetAudioStreamIndex(SecondTrack);
    EXPECT_EQ(player.AudioStreamIndex(), SecondTrack);
    // The sound device opened anew for the track: its file starts afresh.
    const double switched = TPositionLog::WallSeconds();
    TRealTimeWatch watch(player, sound);
    RunCallsFor(2500);
    double soundClock = 0.0, pictureClock = 0.0;
    {
        TPlayerCore& core = PlayerCoreOf(player);
        std::lock_guard lock(core.FDataLock);
        soundClock = GetAudioClock(core.FVideoState);
        pictureClock = GetVideoClock(core.FVideoState);
    }
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));

    const std::vector<int16_t> out = ReadSound(sound);
    const size_t first = FirstSound(out) / 2;
    if (first > static_cast<size_t>(0.2 * Rate))
        return {::testing::AssertionFailure()
                    << "the new track sounded " << first / Rate << " s after the switch",
                starvation};
    if (const double tone = ToneAt(out, first, 0.5); std::fabs(tone - 880.0) > 20.0)
        return {::testing::AssertionFailure() << "a tone of " << tone << " Hz after the switch",
                starvation};
    // Three and a half seconds on from the seek, both clocks: the sound late
    // by at most what the machine held the sound device back besides.
    const double late = AFrom / 1000000.0 + 3.5 - soundClock;
    if (late > 0.5 + starvation.SoundBehind || late < -0.5 ||
        std::fabs(soundClock - pictureClock) > 0.1)
        return {::testing::AssertionFailure() << "the sound at " << soundClock
                                              << " s, the pictures at " << pictureClock << " s",
                starvation};
    return {RiseWithTheWallClock(positions.TimedPositions(), switched + 0.5, switched + 2.5),
            starvation};
}

TEST(PlayerTrackSwitch, TheNewTrackSoundsAtOnceWhereThePlaybackStands)
{
    // One block of 1024 samples at 48 kHz per 21 ms: about real time.
    setenv("SDL_DISKAUDIODELAY", "21", 1);
    TPlayerScreen screen;
    for (const int64_t from : {2000000, 22000000}) {
        SCOPED_TRACE(from);
        ExpectHoldsInRealTime([&] { return SwitchWhilePlaying(screen, from); });
    }
    setenv("SDL_DISKAUDIODELAY", DiskAudioDelayMs, 1);
}

// Paused, the demux thread reads again for the new track only as the
// queues make room; a seek meanwhile reads everything afresh.
TEST(PlayerTrackSwitch, ASeekAfterASwitchWhilePausedShowsItsPlace)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "two_tracks.mkv", false));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 3000000; }));
    player.Pause();
    player.SetAudioStreamIndex(SecondTrack);
    for (const int64_t target : {1000000, 12000000}) {
        SCOPED_TRACE(target);
        player.Seek(target, TSeekFlags{TSeekFlag::sfAny}, true);
        // The picture that holds the place (25 a second).
        int64_t pts = -1;
        player.CurrentFrame(pts);
        EXPECT_LE(pts, target);
        EXPECT_GT(pts, target - 40000);
    }
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
