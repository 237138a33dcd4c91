// Sound that changes its shape mid-stream played from the open at real
// time: MP3s joined with `cat` (channels, rate), a chained Ogg, AC-3 that
// switches between 5.1 and stereo, samples that change their depth. The
// open reports the whole length (a chained Ogg's streams one after another),
// the positions rise with the wall clock to the end, and the end comes
// there. A real-time measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayedToTheEnd.h"
#include "tests/player/support/SoundCapture.h"

namespace {

struct TShapeClip {
    const char* Name;
    double Seconds;  // of sound, part by part as its decoder gives it
};

// 1152 samples an MP3 frame at 44.1 kHz (40 a part), 576 at 22.05 kHz (41 a
// part); 1536 samples an AC-3 frame.
const TShapeClip ShapeClips[] = {
    {"joined_stereo_mono_stereo.mp3", 3 * 40 * 1152 / 44100.0},
    {"joined_mono_stereo.mp3", 2 * 40 * 1152 / 44100.0},
    {"joined_44k_22k_44k.mp3", 2 * 40 * 1152 / 44100.0 + 41 * 576 / 22050.0},
    {"chained.ogg", 2.5},
    {"ac3_51_stereo_51.ts", 96 * 1536 / 48000.0},
    {"s302m_24_16.ts", 2},
};

TEST(PlayerShapeChange, EachJoinPlaysWholeAtRealTime)
{
    TPlayerScreen screen;
    for (const TShapeClip& clip : ShapeClips) {
        SCOPED_TRACE(clip.Name);
        // SDL's disk driver paced for the rate the device opens at, the
        // stream's as the library reads it at the open.
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(clip.Name))) << probe.LastErrMsg();
        PaceSoundFor(probe.FirstAudioStreamInfo().SampleRate);
        TPlayedToTheEnd played;
        ExpectHoldsInRealTime(
            [&] { return PlayToTheEnd(screen, clip.Name, clip.Seconds, played); });
        EXPECT_NEAR(static_cast<double>(played.Duration) / 1e6, clip.Seconds, 0.05);
        // Never back, and on to the end (the last report comes with a
        // refresh pass, which a busy machine makes late).
        ASSERT_FALSE(played.Positions.empty());
        EXPECT_TRUE(std::is_sorted(played.Positions.begin(), played.Positions.end()));
        EXPECT_NEAR(static_cast<double>(played.Positions.back()) / 1e6, clip.Seconds, 0.3);
    }
}

}  // namespace
