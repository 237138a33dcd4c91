// Sound whose frames hold less than their stamps span: 5.1 E-AC-3 in MP4,
// where the decoder gives 256 samples for each packet stamped 1536 apart
// (its frame headers say one block). The gaps play as silence, so the sound
// handed to the device from the resume to the end lasts as long as its
// stamps say (1.728 s) instead of a sixth of that.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>

#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// One play from the resume to the end: the seconds of sound the device was
// given meanwhile, against the stamps' 1.728 s.
TRealTimeRun PlayToTheEnd()
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    const std::string file = DirectSoundTo("eac3.raw");
    // What the device has been given when the end is raised.
    std::atomic<uintmax_t> atEnd{0};
    player.SetOnState([&](TCustomPlayer*, TPlayState AState) {
        if (AState == psEnd)
            atEnd = std::filesystem::file_size(file);
        states.Add(AState);
    });
    if (!player.Open(U16(RealMediaPath("mp4/sample_eac3.mp4")), screen.Handle(), true))
        return {::testing::AssertionFailure() << "open: " << player.LastErrMsg(), {}};
    const TVideoState* is = PlayerCoreOf(player).FVideoState;
    if (!is)
        return {::testing::AssertionFailure() << "no playback", {}};
    const double bytesPerSecond = 2.0 * is->audio_channels * is->audio_sample_rate;
    TRealTimeWatch watch(player, file);
    if (!ResumeWhenBuffered(player))
        return {::testing::AssertionFailure() << "not resumed", watch.Stop()};
    const uintmax_t atResume = std::filesystem::file_size(file);
    const bool ended = WaitUntil([&] { return states.Has(psEnd); });
    TRealTimeRun run{::testing::AssertionSuccess(), watch.Stop()};
    player.Stop(true);
    const double seconds = static_cast<double>(atEnd - atResume) / bytesPerSecond;
    if (!ended)
        run.Held = ::testing::AssertionFailure() << "no end";
    else if (std::fabs(seconds - 1.728) > 0.1)
        run.Held = ::testing::AssertionFailure() << seconds << " s of sound against 1.728 +- 0.1";
    return run;
}

TEST(PlayerSoundGaps, GapsInTheStampsOfTheFramesPlayAsSilence)
{
    ExpectHoldsInRealTime(PlayToTheEnd);
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
