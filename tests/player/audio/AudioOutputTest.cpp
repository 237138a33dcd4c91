// What reaches the sound device: WAV clips of each sample format come out as
// their exact 16-bit samples after the leading silence, volume 0 and mute
// give silence, sound that follows the external clock keeps its length, and
// 5.1 sound is mixed down to stereo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"

namespace {

struct PlayedClip {
    std::vector<int16_t> sound;  // what the device was given
    int channels = 0;            // what the device was opened with
    int rate = 0;
    TStarvation starvation;  // what the machine withheld while it played
};

// Plays the clip to its end into a file of SDL's disk driver.
PlayedClip Play(const char* AClip, int AVolume, bool AMute,
                Tav_sync_type ASync = AV_SYNC_AUDIO_MASTER)
{
    PlayedClip played;
    TPlayerScreen screen;
    TFFPlayer player;
    player.Setav_sync_type(ASync);
    player.SetAudioVolume(AVolume);
    player.SetMute(AMute);
    const std::string file = DirectSoundTo(std::string(AClip) + ".raw");
    // Opened paused, so that the queue is full before the sound starts.
    EXPECT_TRUE(screen.Open(player, AClip, true));
    if (TVideoState* is = PlayerCoreOf(player).FVideoState) {
        played.channels = is->Sound.audio_channels;
        played.rate = is->Sound.audio_sample_rate;
        TRealTimeWatch watch(player, file);
        EXPECT_TRUE(ResumeWhenBuffered(player));
        EXPECT_TRUE(WaitPlayedOut(player));
        played.starvation = watch.Stop();
    }
    EXPECT_TRUE(player.Stop(true));
    played.sound = ReadSound(file);
    return played;
}

struct ExactCase {
    const char* clip;
    TWavSamples samples;
    int channels;
    int rate;
};

TEST(PlayerAudioOutput, WavClipsComeOutSampleExactAfterTheLeadingSilence)
{
    const ExactCase cases[] = {
        {"pcm16_stereo.wav", TWavSamples::S16, 2, 44100},
        {"pcm_u8.wav", TWavSamples::U8, 1, 22050},
        {"float_stereo.wav", TWavSamples::F32, 2, 48000},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::vector<int16_t> ref = WavAs16Bit(ClipPath(c.clip), c.samples);
        ASSERT_FALSE(ref.empty());
        const PlayedClip played = Play(c.clip, 128, false);
        EXPECT_EQ(played.channels, c.channels);
        EXPECT_EQ(played.rate, c.rate);
        // Where the clip's first sound and its first sample were heard.
        const size_t heard = FirstSound(played.sound), lead = FirstSound(ref);
        ASSERT_LT(heard, played.sound.size()) << "nothing was heard";
        ASSERT_GE(heard, lead);
        const size_t start = heard - lead;
        EXPECT_EQ(start % c.channels, 0u) << "the clip starts within a sample frame";
        EXPECT_TRUE(SoundAt(played.sound, heard, ref));
        EXPECT_EQ(FirstSound(played.sound, start + ref.size()), played.sound.size())
            << "silence after the clip";
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerAudioOutput, VolumeZeroAndMuteGiveSilenceWhilePlaying)
{
    const size_t clipSamples = WavAs16Bit(ClipPath("pcm16_stereo.wav"), TWavSamples::S16).size();
    const struct {
        int volume;
        bool mute;
    } cases[] = {{0, false}, {128, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " mute " << c.mute);
        const PlayedClip played = Play("pcm16_stereo.wav", c.volume, c.mute);
        // The whole clip went by, as silence.
        EXPECT_GE(played.sound.size(), clipSamples);
        EXPECT_EQ(FirstSound(played.sound), played.sound.size());
    }
}

// The samples from the first sound heard to the last against the clip's.
::testing::AssertionResult KeepsItsLength(const std::vector<int16_t>& AHeard,
                                          const std::vector<int16_t>& AClip)
{
    const size_t first = FirstSound(AHeard);
    size_t last = AHeard.size();
    while (last > first && AHeard[last - 1] == 0)
        --last;
    const double ratio = static_cast<double>(last - first) / (AClip.size() - FirstSound(AClip));
    if (std::fabs(ratio - 1.0) <= 0.03)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "heard/clip " << ratio << " against 1.00 +- 0.03";
}

TEST(PlayerAudioOutput, SoundAloneFollowingTheExternalClockKeepsItsLength)
{
    const std::vector<int16_t> ref = WavAs16Bit(ClipPath("pcm16_stereo.wav"), TWavSamples::S16);
    // The sound plays at the clock's pace: nothing of it is cut away (the
    // device takes blocks at about real time, so hardly anything needs
    // correcting). A device that the machine held back falls behind the
    // clock, and the player rightly cuts sound away to catch up.
    ExpectHoldsInRealTime([&ref] {
        const PlayedClip played = Play("pcm16_stereo.wav", 128, false, AV_SYNC_EXTERNAL_CLOCK);
        return TRealTimeRun{KeepsItsLength(played.sound, ref), played.starvation};
    });
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerAudioOutput, SixChannelsAreMixedDownToStereo)
{
    const PlayedClip played = Play("ac3_51.ac3", 128, false);
    EXPECT_EQ(played.channels, 2);
    EXPECT_EQ(played.rate, 48000);
    // One second of sound in two channels: 96000 samples, give or take the
    // coder's frame of 1536 and its start-up.
    size_t first = played.sound.size(), last = 0;
    double left = 0, right = 0;
    for (size_t i = 0; i < played.sound.size(); ++i) {
        if (std::abs(played.sound[i]) <= 64)
            continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, last);
    for (size_t i = first - first % 2; i + 1 <= last; i += 2) {
        left += std::abs(played.sound[i]);
        right += std::abs(played.sound[i + 1]);
    }
    const double frames = (last - first) / 2.0;
    EXPECT_NEAR(frames, 48000, 3 * 1536);
    // Both sides carry sound of the quarter-scale tones, unclipped.
    EXPECT_GT(left / frames, 1000);
    EXPECT_GT(right / frames, 1000);
    EXPECT_LT(*std::max_element(played.sound.begin(), played.sound.end()), 32767);
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerAudioOutput, WithoutASoundDeviceTheDecoderClosesAndThePictureStays)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // SDL's disk driver cannot open a file in a missing folder.
    setenv("SDL_DISKAUDIOFILE", (std::string(std::getenv("HOME")) + "/missing/sound.raw").c_str(),
           1);
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", true));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    EXPECT_EQ(is->audio_stream, -1);
    EXPECT_EQ(is->video_stream, 0);
    EXPECT_EQ(is->stream_ctx[1], nullptr) << "the sound decoder is closed again";
    EXPECT_EQ(is->ic.load()->streams[1]->discard, AVDISCARD_ALL);
    const auto errors = TakeLoggedErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("SDL_OpenAudio() failed: ", 0), 0u) << errors[0];
    EXPECT_TRUE(player.Stop(true));

    // Sound only: nothing is left to play.
    const std::string clip = ClipPath("pcm16_stereo.wav");
    EXPECT_FALSE(player.Open(U16(clip), screen.Handle(), true));
    EXPECT_EQ(player.LastErrMsg(), clip + ": could not open codecs, no stream to play.");
    TakeLoggedErrors();
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

}  // namespace
