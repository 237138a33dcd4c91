// A clip played under Xvfb keeps its picture and its sound in step: the
// picture on screen stays within 0.1 s of the audio clock (the sound that
// reached the device) over the clip's length.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RunQueueWait.h"
#include "tests/player/support/SoundCapture.h"

namespace {

// A loaded machine can hold a thread of the playback back (it stands ready
// to run without a processor), and the disk driver's sound with it. The
// picture is then late or early whatever the player does; the player closes
// such a gap over the next pictures, one picture's time at a time. Samples
// in that stretch measure the machine, not the player.
constexpr double kHeldBack = 0.03;
// Time to settle after being held back: the queued pictures' due times were
// fixed before, and each picture closes 40 ms of the gap in 80 ms.
double SettleTime(double AHeldBack)
{
    return 0.2 + 2.0 * AHeldBack;
}

struct TSyncRun {
    bool opened = false;
    int samples = 0;
    // Seconds between the time of the picture on screen and the audio clock.
    double worst = 0.0;
};

TSyncRun PlayAndMeasure(const char* AClip, HWND AScreen)
{
    TSyncRun run;
    TRunQueueWait waits;
    waits.LongestSinceLast();
    TFFPlayer player;
    DirectSoundTo(std::string(AClip) + ".raw");
    EXPECT_TRUE(player.Open(U16(ClipPath(AClip)), AScreen, false)) << player.LastErrMsg();
    TPlayerCore& core = PlayerCoreOf(player);
    TVideoState* is = core.FVideoState;
    if (!is)
        return run;
    run.opened = true;
    double audio = 0.0, settledAt = 0.0;
    const auto heldBack = [&](double AWall, double ASeconds) {
        if (ASeconds > kHeldBack)
            settledAt = std::max(settledAt, AWall + SettleTime(ASeconds));
    };
    // Until the sound has played 1.8 s of the 2 s clip (or a generous limit
    // passes): the last pictures outlast the sound.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (audio < 1.8 && std::chrono::steady_clock::now() < limit) {
        QCoreApplication::processEvents();
        const double waited = waits.LongestSinceLast();
        {
            std::lock_guard lock(core.FDataLock);
            audio = GetAudioClock(is);
            const double wall = ffapi::av_gettime() / 1000000.0;
            heldBack(wall, waited);
            // The sound device takes a block (23 ms) at a time: when it asked
            // for none for longer, it stood still (its thread waited for a
            // processor or for the disk).
            if (const int64_t asked = core.Faudio_callback_time; asked != 0)
                heldBack(wall, wall - asked / 1000000.0 - 0.023);
            // From the first shown picture, past the opening buffers.
            if (is->video_current_pts_drift != 0.0 && audio > 0.2 && audio < 1.8 &&
                wall >= settledAt) {
                run.worst = std::max(run.worst, std::fabs(is->video_current_pts - audio));
                ++run.samples;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(player.Stop(true));
    return run;
}

TEST(PlayerAVSync, PictureFollowsSoundWithinATenthOfASecond)
{
    LoadPlayerLibraries();
    for (const char* clip : {"mpeg4_mp2.avi", "h264_aac.mp4"}) {
        SCOPED_TRACE(clip);
        TScreenWindow window;
        // A run that the machine held back most of the time is played again,
        // a few times at most.
        TSyncRun run;
        for (int attempt = 0; attempt < 6; ++attempt) {
            run = PlayAndMeasure(clip, window.Handle());
            if (!run.opened || run.samples > 20)
                break;
        }
        EXPECT_GT(run.samples, 20);
        EXPECT_LT(run.worst, 0.1) << run.samples << " samples";
    }
}

}  // namespace
