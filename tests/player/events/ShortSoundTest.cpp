// Sound that ends before the pictures: the pictures play on at their own
// pace, so the clip ends when its pictures do, its positions rise with the
// wall clock all along and never go back, also past a picture stamped
// before the one shown, and the clock stops at the duration. A real-time
// measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

struct TShortSoundClip {
    const char* Name;
    double Pictures;  // seconds of pictures; the sound lasts less than half
};

TRealTimeRun PlayToTheEnd(const TShortSoundClip& AClip, TPlayerScreen& AScreen,
                          int64_t& ACurrentAfterEnd, int64_t& ADuration)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    std::atomic<double> ended{0.0};
    player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
        if (AState == psEnd && ended == 0.0)
            ended = TPositionLog::WallSeconds();
        states.Add(AState);
    });
    KeepOpenedDuration(player, ADuration);
    const std::string sound = DirectSoundTo(std::string(AClip.Name) + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip.Name, false); !opened)
        return {opened, {}};
    const double opened = TPositionLog::WallSeconds();
    TRealTimeWatch watch(player, sound);
    WaitUntil([&] { return states.Has(psEnd); }, 60000);
    const TStarvation starvation = watch.Stop();
    // The playback stays at its end.
    RunCallsFor(500);
    ACurrentAfterEnd = player.CurrentPTS();
    EXPECT_TRUE(player.Stop(true));
    const std::vector<int64_t> reported = positions.Positions();
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    const double took = ended - opened;
    if (std::fabs(took - AClip.Pictures) > 0.3)
        return {::testing::AssertionFailure() << "the end came " << took << " s after the open",
                starvation};
    return {RiseWithTheWallClock(positions.TimedPositions(), opened + 0.5, ended - 0.1),
            starvation};
}

TEST(PlayerShortSound, PicturesOutlastingTheSoundKeepTheirPaceToTheEnd)
{
    TPlayerScreen screen;
    for (const TShortSoundClip& clip :
         {TShortSoundClip{"short_sound.mkv", 10.0}, TShortSoundClip{"short_sound.ogv", 6.0},
          TShortSoundClip{"stamped_back.mkv", 6.0}}) {
        SCOPED_TRACE(clip.Name);
        int64_t currentAfterEnd = -1, duration = -1;
        EXPECT_TRUE(
            HoldsInRealTime([&] { return PlayToTheEnd(clip, screen, currentAfterEnd, duration); }));
        // The last picture stays on the screen: the clock stops at the end.
        EXPECT_GT(duration, 0);
        EXPECT_LE(currentAfterEnd, duration);
        EXPECT_GE(currentAfterEnd, duration - 100000);
    }
}

}  // namespace
