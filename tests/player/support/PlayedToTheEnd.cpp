/*
 * Plays a clip once with a state log and a position log, and notes the wall time of the first
 * psEnd. It fails when the end did not come within 0.3 s of ALength after the open. Otherwise it
 * judges whether the positions rose with the wall clock from half a second after the open to 0.1 s
 * before the end. The starvation the real-time watch saw goes back with either verdict.
 */
#include "tests/player/support/PlayedToTheEnd.h"

#include <atomic>
#include <cmath>

#include "player/FFPlay.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

TRealTimeRun PlayToTheEnd(TPlayerScreen& AScreen, const std::string& AClip, double ALength,
                          TPlayedToTheEnd& APlayed)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    std::atomic<double> ended{0.0};
    player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
        // Only the first end is timed.
        if (AState == psEnd && ended == 0.0)
            ended = TPositionLog::WallSeconds();
        states.Add(AState);
    });
    KeepOpenedDuration(player, APlayed.Duration);
    const std::string sound = DirectSoundTo(AClip + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip, false); !opened)
        return {opened, {}};
    const double opened = TPositionLog::WallSeconds();
    TRealTimeWatch watch(player, sound);
    WaitUntil([&] { return states.Has(psEnd); }, 60000);
    const TStarvation starvation = watch.Stop();
    // The playback stays at its end.
    RunCallsFor(500);
    APlayed.CurrentAfterEnd = player.CurrentPTS();
    EXPECT_TRUE(player.Stop(true));
    APlayed.Positions = positions.Positions();

    // For example, with ALength 5 s, an open at 100.0 and an end at 105.2 give 5.2, which is
    // within 0.3.
    const double took = ended - opened;
    if (std::fabs(took - ALength) > 0.3)
        return {::testing::AssertionFailure() << "the end came " << took << " s after the open",
                starvation};
    return {RiseWithTheWallClock(positions.TimedPositions(), opened + 0.5, ended - 0.1),
            starvation};
}
