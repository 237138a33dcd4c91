// A clip played under Xvfb keeps its picture and its sound in step: each
// picture is shown within 0.1 s of the audio clock (the sound that reached
// the device) at that moment, over the clip's length. A run that the machine
// starved is played again, a few times at most.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/RunQueueWait.h"
#include "tests/player/support/SoundCapture.h"

namespace {

// A loaded machine can hold a thread of the playback back (it stands ready
// to run without a processor), the X server, or the disk driver's sound. A
// picture is then late or early whatever the player does; the player closes
// such a gap over the next pictures, one picture's time at a time. Pictures
// shown in that stretch measure the machine, not the player.
constexpr double HeldBack = 0.03;
// The clocks are read this often.
constexpr double SampleInterval = 0.02;

// Wall-clock seconds in which pictures shown measure the machine.
struct TDisturbance {
    double from, to;
};

// A thread held back for ASeconds, seen at AWall: it stood still from before
// the last reading on (a wait shows only once the thread runs again), and
// the playback settles afterwards: the queued pictures' due times were fixed
// before, and each picture closes 40 ms of the gap in 80 ms.
TDisturbance HeldBackAt(double AWall, double ASeconds)
{
    return {AWall - ASeconds - SampleInterval, AWall + 0.2 + 2.0 * ASeconds};
}

struct TSyncRun {
    int pictures = 0;
    // Seconds between a picture's time and the audio clock when it was shown.
    double worst = 0.0;
};

// Enough pictures measured, each shown within a tenth of a second of the sound.
::testing::AssertionResult InStep(const TSyncRun& ARun)
{
    if (ARun.pictures <= 20)
        return ::testing::AssertionFailure() << ARun.pictures
                                             << " pictures measured outside the stretches the "
                                                "machine held back, more than 20 needed";
    if (ARun.worst >= 0.1)
        return ::testing::AssertionFailure()
               << "a picture shown " << ARun.worst << " s from the sound, of " << ARun.pictures;
    return ::testing::AssertionSuccess();
}

// What one run read: the audio clock over the wall clock, and when each
// picture was shown (its time to the wall clock of its showing).
struct TReadings {
    std::vector<std::pair<double, double>> audio;  // wall, audio clock
    std::map<double, double> shown;                // picture time, wall
    std::vector<TDisturbance> disturbances;

    // The audio clock at AWall, between the two readings around it.
    double AudioAt(double AWall) const
    {
        const auto after =
            std::lower_bound(audio.begin(), audio.end(), std::make_pair(AWall, -1e9));
        const auto before = after - 1;
        const double share = (AWall - before->first) / (after->first - before->first);
        return before->second + share * (after->second - before->second);
    }

    // The pictures shown outside every disturbance, past the opening
    // buffers, while the sound played.
    TSyncRun Undisturbed() const
    {
        TSyncRun run;
        for (const auto& [pts, wall] : shown) {
            if (audio.size() < 2 || wall <= audio.front().first || wall >= audio.back().first)
                continue;
            const double sound = AudioAt(wall);
            if (sound < 0.2 || sound > 1.8)
                continue;
            const bool disturbed = std::any_of(
                disturbances.begin(), disturbances.end(),
                [wall](const TDisturbance& d) { return wall >= d.from && wall <= d.to; });
            if (disturbed)
                continue;
            run.worst = std::max(run.worst, std::fabs(pts - sound));
            ++run.pictures;
        }
        return run;
    }
};

TRealTimeRun PlayAndMeasure(const char* AClip, TPlayerScreen& AScreen)
{
    TRunQueueWait waits;
    waits.LongestSinceLast();
    TFFPlayer player;
    const std::string sound = DirectSoundTo(std::string(AClip) + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip, false); !opened)
        return {opened, {}};
    TPlayerCore& core = PlayerCoreOf(player);
    TVideoState* is = core.FVideoState;
    if (!is)
        return {::testing::AssertionFailure() << "opened, but no playback", {}};
    TRealTimeWatch watch(player, sound);
    TReadings readings;
    const auto heldBack = [&readings](double AWall, double ASeconds) {
        if (ASeconds > HeldBack)
            readings.disturbances.push_back(HeldBackAt(AWall, ASeconds));
    };
    double audio = 0.0, measured = 0.0;
    // Until the sound has played 1.8 s of the 2 s clip (or a generous limit
    // passes): the last pictures outlast the sound. Waits go on being read a
    // while longer: a thread still held back shows its wait only once it runs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((measured == 0.0 || ffapi::av_gettime() / 1000000.0 < measured + 0.5) &&
           std::chrono::steady_clock::now() < limit) {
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
            readings.audio.emplace_back(wall, audio);
            // The picture on screen, shown when the clock's drift was taken.
            if (const double drift = is->video_current_pts_drift; drift != 0.0)
                readings.shown.emplace(is->video_current_pts.load(), is->video_current_pts - drift);
            if (audio >= 1.8 && measured == 0.0)
                measured = wall;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(SampleInterval));
    }
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    return {InStep(readings.Undisturbed()), starvation};
}

TEST(PlayerAVSync, PictureFollowsSoundWithinATenthOfASecond)
{
    setenv("SDL_DISKAUDIODELAY", "20", 1);  // one 1024-sample block per 20 ms, about real time
    for (const char* clip : {"mpeg4_mp2.avi", "h264_aac.mp4"}) {
        SCOPED_TRACE(clip);
        TPlayerScreen window;
        ExpectHoldsInRealTime([&] { return PlayAndMeasure(clip, window); });
    }
}

}  // namespace
