// Whole audio conversions of the generated clips: the outputs hold the input's
// samples, resampling keeps the duration, a late start is padded with silence
// when asked, and the reports of an audio-only conversion.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

class AudioConvert : public TTranscodeTest {};

TEST_F(AudioConvert, OutputsHoldTheInputSamples)
{
    // pcm16_stereo.wav: 2 s of 44.1 kHz stereo, 88200 samples
    struct TCase {
        const char* Output;
        int Rate;
        int Channels;
        int64_t Least;  // samples the output must hold
        int64_t Below;
    } cases[] = {
        // no short frames: the last one is padded to 1152 samples
        {"padded.mp2", 44100, 2, 88200, 88200 + 1152},
        // a short last frame: exactly the input
        {"short.m4a", 44100, 2, 88200, 88200 + 2},
        // half the rate, one channel: half the samples
        {"half.mp2", 22050, 1, 44100, 44100 + 1152},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        TTestTranscoder ffmpeg;
        int lastFrame = 0, lastFps = 0, lastFile = 0;
        float lastQuality = 0;
        int reports = 0;
        ffmpeg.OnProgress = [&](TCustomFFmpeg*, int fileIndex, int frame, int fps, float quality,
                                float, int64_t, int64_t, int64_t) {
            ++reports;
            lastFile = fileIndex;
            lastFrame = frame;
            lastFps = fps;
            lastQuality = quality;
        };
        const std::string out = InFolder(c.Output);
        RunConversion(ffmpeg, {"pcm16_stereo.wav"}, out, [&](TTestTranscoder& f) {
            f.State().Faudio_sample_rate = c.Rate;
            f.State().Faudio_channels = c.Channels;
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(out);
        const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_TRUE(audio->DtsIncreasing);
        const auto held = std::llrint(audio->End * c.Rate);
        EXPECT_GE(held, c.Least);
        EXPECT_LT(held, c.Below);
        // audio only: no frame count, rate or quantiser; the last report
        // carries file index -1
        EXPECT_GE(reports, 1);
        EXPECT_EQ(lastFile, -1);
        EXPECT_EQ(lastFrame, -1);
        EXPECT_EQ(lastFps, -1);
        EXPECT_EQ(lastQuality, -1.0f);
    }
}

TEST_F(AudioConvert, LateStartIsPaddedWithSyncMethod)
{
    // late_audio.mkv: video from 0 s, audio from 2 s to 4 s; its sound alone
    // (beside pictures the sound is carried from the start in any method).
    struct TCase {
        int Method;
        double Start;
    } cases[] = {{0, 2.0}, {1, 0.0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Method);
        TTestTranscoder ffmpeg;
        const std::string out = InFolder("late" + std::to_string(c.Method) + ".mkv");
        RunConversion(ffmpeg, {"late_audio.mkv"}, out, [&](TTestTranscoder& f) {
            f.State().Faudio_sync_method = c.Method;
            f.State().Fvideo_disable = true;
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(out);
        const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_TRUE(audio->DtsIncreasing);
        EXPECT_NEAR(audio->Start, c.Start, 0.1);
        EXPECT_NEAR(audio->End, 4.0, 0.1);
    }
}

}  // namespace
