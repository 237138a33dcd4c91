// Sound whose frames hold other than what their stamps span. 5.1 E-AC-3 in
// MP4, where the decoder gives 256 samples for each packet stamped 1536
// apart (its frame headers say one block): the gaps play as silence, so the
// sound handed to the device from the resume to the end lasts as long as its
// stamps say (1.728 s) instead of a sixth of that. MP3 in AVI whose packets
// the library stamps 0.26 ms apart, each holding 1,152 samples: the sound
// plays for as long as its samples last (2.038 s), and the clock follows it
// (standing at the stamps, it read 0.05 s, the pictures played at 0.6 times
// their speed and the end came a second late).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

struct TSoundCase {
    const char* File;
    double Seconds;  // of sound, from the start to the end
};

// One play from the resume to the end: the seconds of sound the device was
// given meanwhile, what the sound's clock read at the end, and when the end
// came, each against the sound's length.
TRealTimeRun PlayToTheEnd(const TSoundCase& ACase)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    const std::string file = DirectSoundTo("gaps.raw");
    // What the device has been given, and the wall clock, when the end is
    // raised.
    std::atomic<uintmax_t> atEnd{0};
    std::atomic<double> endWall{0.0};
    player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
        if (AState == psEnd && !states.Has(psEnd)) {
            atEnd = std::filesystem::file_size(file);
            endWall = TPositionLog::WallSeconds();
        }
        states.Add(AState);
    });
    if (!player.Open(U16(RealMediaPath(ACase.File)), screen.Handle(), true))
        return {::testing::AssertionFailure() << "open: " << player.LastErrMsg(), {}};
    TPlayerCore& core = PlayerCoreOf(player);
    const TVideoState* is = core.FVideoState;
    if (!is)
        return {::testing::AssertionFailure() << "no playback", {}};
    const double bytesPerSecond = 2.0 * is->Sound.audio_channels * is->Sound.audio_sample_rate;
    TRealTimeWatch watch(player, file);
    if (!ResumeWhenBuffered(player))
        return {::testing::AssertionFailure() << "not resumed", watch.Stop()};
    const uintmax_t atResume = std::filesystem::file_size(file);
    const double resumed = TPositionLog::WallSeconds();
    const bool ended = WaitUntil([&] { return states.Has(psEnd); });
    double clock = 0.0;
    {
        std::lock_guard lock(core.FDataLock);
        clock = GetAudioClock(core.FVideoState);
    }
    TRealTimeRun run{::testing::AssertionSuccess(), watch.Stop()};
    player.Stop(true);
    const double seconds = static_cast<double>(atEnd - atResume) / bytesPerSecond;
    const double took = endWall - resumed;
    if (!ended)
        run.Held = ::testing::AssertionFailure() << "no end";
    else if (std::fabs(seconds - ACase.Seconds) > 0.1)
        run.Held = ::testing::AssertionFailure()
                   << seconds << " s of sound against " << ACase.Seconds << " +- 0.1";
    else if (std::fabs(clock - ACase.Seconds) > 0.1)
        run.Held = ::testing::AssertionFailure()
                   << "the sound's clock read " << clock << " s at the end";
    else if (took > ACase.Seconds * 1.1 + 0.4)
        run.Held = ::testing::AssertionFailure()
                   << "the end came " << took << " s after the resume";
    return run;
}

TEST(PlayerSoundGaps, SoundPlaysForAsLongAsItsStampsOrItsSamplesSay)
{
    const TSoundCase cases[] = {{"mp4/sample_eac3.mp4", 1.728},
                                {"avi/sample-with-large-length.avi", 2.038}};
    for (const TSoundCase& c : cases) {
        SCOPED_TRACE(c.File);
        ExpectHoldsInRealTime([&] { return PlayToTheEnd(c); });
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
