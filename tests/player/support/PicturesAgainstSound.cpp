#include "tests/player/support/PicturesAgainstSound.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RunQueueWait.h"

namespace {

// A thread held back longer than this disturbs the pictures.
constexpr double HeldBack = 0.03;
// The clocks are read this often.
constexpr double SampleInterval = 0.02;

// A thread held back for ASeconds, seen at AWall: it stood still from before
// the last reading on (a wait shows only once the thread runs again), and
// the playback settles afterwards: the queued pictures' due times were fixed
// before, and each picture closes 40 ms of the gap in 80 ms.
TDisturbance HeldBackAt(double AWall, double ASeconds)
{
    return {AWall - ASeconds - SampleInterval, AWall + 0.2 + 2.0 * ASeconds};
}

}  // namespace

::testing::AssertionResult InStep(const TSyncRun& ARun, int AMinimum)
{
    if (ARun.pictures <= AMinimum)
        return ::testing::AssertionFailure()
               << ARun.pictures << " pictures measured outside the stretches the machine held "
               << "back, more than " << AMinimum << " needed";
    if (ARun.worst >= 0.1)
        return ::testing::AssertionFailure()
               << "a picture shown " << ARun.worst << " s from the sound, of " << ARun.pictures;
    return ::testing::AssertionSuccess();
}

double TReadings::AudioAt(double AWall) const
{
    const auto after = std::lower_bound(audio.begin(), audio.end(), std::make_pair(AWall, -1e9));
    const auto before = after - 1;
    const double share = (AWall - before->first) / (after->first - before->first);
    return before->second + share * (after->second - before->second);
}

bool TReadings::Disturbed(double AWall) const
{
    return std::any_of(disturbances.begin(), disturbances.end(),
                       [AWall](const TDisturbance& d) { return AWall >= d.from && AWall <= d.to; });
}

TSyncRun TReadings::Undisturbed(double AFrom, double ATo) const
{
    TSyncRun run;
    for (const auto& [pts, wall] : shown) {
        if (audio.size() < 2 || wall <= audio.front().first || wall >= audio.back().first)
            continue;
        const double sound = AudioAt(wall);
        if (sound < AFrom || sound > ATo || Disturbed(wall))
            continue;
        run.worst = std::max(run.worst, std::fabs(pts - sound));
        ++run.pictures;
    }
    return run;
}

TReadings ReadAgainstSound(TCustomPlayer& APlayer, double AUntil)
{
    TRunQueueWait waits;
    waits.LongestSinceLast();
    TPlayerCore& core = PlayerCoreOf(APlayer);
    TVideoState* is = core.FVideoState;
    TReadings readings;
    if (!is)
        return readings;
    const auto heldBack = [&readings](double AWall, double ASeconds) {
        if (ASeconds > HeldBack)
            readings.disturbances.push_back(HeldBackAt(AWall, ASeconds));
    };
    double audio = 0.0, measured = 0.0;
    // Until the sound has played to AUntil (or a generous limit passes).
    // Waits go on being read a while longer: a thread still held back shows
    // its wait only once it runs.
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
            if (audio >= AUntil && measured == 0.0)
                measured = wall;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(SampleInterval));
    }
    return readings;
}
