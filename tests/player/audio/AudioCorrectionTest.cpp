// Following the master clock by changing a block's length, and the audio
// display's ring. Worked on a bare playback record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "player/VideoState.h"
#include "player/audio/AudioOutput.h"
#include "player/display/Clocks.h"

namespace {

constexpr int Channels = 2;
constexpr int FrameBytes = 2 * Channels;

// A stereo 44100 Hz record as an audio stream's open leaves it.
std::unique_ptr<TVideoState> StereoRecord()
{
    auto is = std::make_unique<TVideoState>();
    is->Sound.audio_channels = Channels;
    is->Sound.audio_sample_rate = 44100;
    is->Sound.audio_diff_avg_coef = std::exp(std::log10(0.01) / 20);
    is->Sound.audio_diff_threshold = 2048.0 / 44100;
    return is;
}

// A block of AFrames frames; frame i holds i in both channels.
int FillBlock(TVideoState& AState, int AFrames)
{
    auto* samples = reinterpret_cast<int16_t*>(AState.Sound.audio_buf1);
    for (int i = 0; i < AFrames; ++i)
        samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(i);
    return AFrames * FrameBytes;
}

// Feeds the 20 measurements that come before any correction.
void Prime(TVideoState& AState, int ASize, double ADiff)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(CorrectAudioLength(&AState, AState.Sound.audio_buf1, ASize, ADiff), ASize) << i;
}

TEST(PlayerAudioCorrection, BlocksChangeOnlyAfterTwentyMeasurementsAndWithinTenPercent)
{
    const struct {
        double diff;  // audio clock minus master clock, seconds
        int frames;   // of the block
        int after;    // frames after the correction
    } cases[] = {
        {1.0, 1024, 1126},     // far behind: lengthened to 110 % (rounded down)
        {-1.0, 1024, 921},     // far ahead: shortened to 90 %
        {-30.0, 1024, 921},    // a large negative difference is still a measurement
        {0.06, 30000, 32646},  // 0.06 s at 44100 Hz is 2646 frames
        {-0.06, 30000, 27354}, {0.04, 30000, 30000},  // the average stays below 2048 samples' time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diff);
        auto is = StereoRecord();
        const int size = FillBlock(*is, c.frames);
        Prime(*is, size, c.diff);
        EXPECT_EQ(CorrectAudioLength(is.get(), is->Sound.audio_buf1, size, c.diff),
                  c.after * FrameBytes);
    }
}

TEST(PlayerAudioCorrection, ALengthenedBlockRepeatsItsLastFrameAndFitsItsBuffer)
{
    auto is = StereoRecord();
    int size = FillBlock(*is, 1024);
    Prime(*is, size, 1.0);
    const int longer = CorrectAudioLength(is.get(), is->Sound.audio_buf1, size, 1.0);
    ASSERT_GT(longer, size);
    const auto* samples = reinterpret_cast<const int16_t*>(is->Sound.audio_buf1);
    for (int i = size / 2; i < longer / 2; ++i)
        ASSERT_EQ(samples[i], 1023) << i;

    // A block close to the buffer's size stays within it.
    size = AudioBufSize / FrameBytes * FrameBytes - 100 * FrameBytes;
    EXPECT_EQ(CorrectAudioLength(is.get(), is->Sound.audio_buf1, size, 1.0),
              AudioBufSize / FrameBytes * FrameBytes);
}

TEST(PlayerAudioCorrection, TenSecondsAheadRestartsTheAveraging)
{
    auto is = StereoRecord();
    const int size = FillBlock(*is, 1024);
    Prime(*is, size, 1.0);
    EXPECT_EQ(CorrectAudioLength(is.get(), is->Sound.audio_buf1, size, 10.0), size);
    EXPECT_EQ(is->Sound.audio_diff_avg_count, 0);
    EXPECT_EQ(is->Sound.audio_diff_cum, 0.0);
    // Twenty fresh measurements before the next correction.
    Prime(*is, size, 1.0);
    EXPECT_EQ(CorrectAudioLength(is.get(), is->Sound.audio_buf1, size, 1.0), 1126 * FrameBytes);
}

TEST(PlayerAudioCorrection, SoundAsTheMasterIsNeverCorrected)
{
    auto is = StereoRecord();
    is->av_sync_type = AV_SYNC_AUDIO_MASTER;
    const int size = FillBlock(*is, 1024);
    is->Sound.audio_diff_avg_count = 20;
    is->Sound.audio_diff_cum = 100.0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SyncAudioSamples(is.get(), is->Sound.audio_buf1, size), size);
}

TEST(PlayerAudioCorrection, TheDisplayRingWrapsWithinABlock)
{
    auto is = StereoRecord();
    is->Sound.sample_array_index = SampleArraySize - 6;
    const int size = FillBlock(*is, 5);  // 10 samples: 6 to the end, 4 from the start
    StoreDisplaySamples(is.get(), is->Sound.audio_buf1, size);
    EXPECT_EQ(is->Sound.sample_array_index, 4);
    const std::vector<int16_t> tail(is->Sound.sample_array + SampleArraySize - 6,
                                    is->Sound.sample_array + SampleArraySize);
    const std::vector<int16_t> head(is->Sound.sample_array, is->Sound.sample_array + 4);
    EXPECT_EQ(tail, (std::vector<int16_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(head, (std::vector<int16_t>{3, 3, 4, 4}));
    // An odd byte count stores whole samples only.
    StoreDisplaySamples(is.get(), is->Sound.audio_buf1, 3);
    EXPECT_EQ(is->Sound.sample_array_index, 5);
}

TEST(PlayerAudioCorrection, TheAudioClockCountsWhatTheDeviceHasNotPlayedYet)
{
    auto is = StereoRecord();
    AVStream stream{};  // only its presence counts
    is->audio_st = &stream;
    is->Sound.audio_sample_rate = 48000;
    is->Sound.audio_clock = 10.0;
    // A decoded block of 0.1 s of stereo, a quarter handed over: whatever
    // the source's channels, the device plays two.
    is->Sound.audio_buf_size = 19200;
    is->Sound.audio_buf_index = 4800;
    EXPECT_DOUBLE_EQ(GetAudioClock(is.get()), 10.0 - 0.075);
    is->audio_st = nullptr;
    EXPECT_DOUBLE_EQ(GetAudioClock(is.get()), 10.0);
}

}  // namespace
