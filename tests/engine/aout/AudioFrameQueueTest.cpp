// Samples on their way to an encoder: conversion, whole frames, the last
// frame, silence, drift compensation, the level of a down-mix, and samples
// that change their shape.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/aout/AudioFrameQueue.h"
#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "tests/engine/aout/ChannelLayouts.h"
#include "tests/engine/aout/LoadedLibraries.h"
#include "tests/engine/support/SoundLevels.h"

namespace {

// Records every frame: its size, its time stamp and its first channel.
class TRecordingSink : public TAudioFrameSink {
public:
    // Frames arrive only as whole units handed over by the queue. Each delivered frame is counted
    // into Sizes, Pts and Total.
    void TakeFrame(AVFrame& AFrame) override
    {
        Sizes.push_back(AFrame.nb_samples);
        Pts.push_back(AFrame.pts);
        Total += AFrame.nb_samples;
        // Only 16-bit samples are decoded into First. Interleaved S16 steps over every channel to
        // reach the first one, while planar S16P already has the first channel alone in plane 0.
        // Other formats leave First empty.
        if (AFrame.format == AV_SAMPLE_FMT_S16 || AFrame.format == AV_SAMPLE_FMT_S16P) {
            const auto* s = reinterpret_cast<const int16_t*>(AFrame.extended_data[0]);
            const int step = AFrame.format == AV_SAMPLE_FMT_S16 ? AFrame.ch_layout.nb_channels : 1;
            for (int i = 0; i < AFrame.nb_samples; ++i)
                First.push_back(s[i * step]);
        }
        // The hook lets a test look at the queue in the middle of a delivery, while the queue is
        // still working.
        if (OnFrame)
            OnFrame();
    }
    // The queue asks this during Drain; setting Stop imitates a job that is being cancelled.
    bool Stopped() const override { return Stop; }
    bool Stop = false;  // the job is being stopped
    std::vector<int> Sizes;
    std::vector<int64_t> Pts;
    std::vector<int16_t> First;
    int64_t Total = 0;
    std::function<void()> OnFrame;
};

// The setup keeps pointers to the layouts, so the layouts passed in must outlive the opened queue.
// A frame size of 0 lets the queue hand over any number of samples at once.
TAudioQueueSetup QueueSetup(AVSampleFormat AIn, int AInRate, const AVChannelLayout& AInLayout,
                            AVSampleFormat AOut, int AOutRate, const AVChannelLayout& AOutLayout,
                            int AFrameSize, bool ASmallLast = false)
{
    TAudioQueueSetup s;
    s.InFormat = AIn;
    s.InRate = AInRate;
    s.InLayout = &AInLayout;
    s.OutFormat = AOut;
    s.OutRate = AOutRate;
    s.OutLayout = &AOutLayout;
    s.FrameSize = AFrameSize;
    s.SmallLastFrame = ASmallLast;
    return s;
}

// Interleaved 16-bit stereo whose left channel counts the samples and whose
// right channel is the negative count.
std::vector<int16_t> Counting(int ASamples, int AFrom = 0)
{
    // Values wrap when they are cast to int16_t, so a count of 40000 is stored as -25536; checks
    // on long runs therefore compare against the same cast.
    std::vector<int16_t> v(static_cast<size_t>(ASamples) * 2);
    for (int i = 0; i < ASamples; ++i) {
        v[2 * i] = static_cast<int16_t>(AFrom + i);
        v[2 * i + 1] = static_cast<int16_t>(-(AFrom + i));
    }
    return v;
}

// One plane carries the interleaved stereo, so the sample count is half the element count. ASkip
// drops that many samples from the front of this call only.
bool WriteS16(TAudioFrameQueue& AQueue, const std::vector<int16_t>& ASamples, int ASkip,
              TAudioFrameSink& ASink)
{
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(ASamples.data())};
    return AQueue.Write(planes, static_cast<int>(ASamples.size() / 2), ASkip, ASink);
}

class AudioFrameQueue : public LoadedLibraries {};

TEST_F(AudioFrameQueue, WholeFramesAndTheLastFrame)
{
    struct TCase {
        const char* Name;
        int FrameSize;
        bool SmallLast;
        std::vector<int> FramesWritten;  // after 1250 samples
        std::vector<int> FramesDrained;
    } cases[] = {
        {"1024-sample frames keep 226 samples back", 1024, false, {1024}, {1024, 1024}},
        {"a short last frame where the encoder takes one", 1024, true, {1024}, {1024, 226}},
        {"any frame size takes everything at once", 0, false, {1250}, {1250}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAudioFrameQueue queue;
        // Input and output have the same format, rate and layout, so no converter is built.
        queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo,
                              c.FrameSize, c.SmallLast));
        EXPECT_FALSE(queue.Converting());
        TRecordingSink sink;
        ASSERT_TRUE(WriteS16(queue, Counting(1250), 0, sink));
        EXPECT_EQ(sink.Sizes, c.FramesWritten);
        // From 1250 samples with 1024-sample frames, one frame leaves and 226 stay queued. With
        // any frame size allowed, nothing stays.
        EXPECT_EQ(queue.QueuedSamples(), 1250 - c.FramesWritten[0]);

        queue.Drain(sink);
        EXPECT_EQ(sink.Sizes, c.FramesDrained);
        EXPECT_EQ(queue.QueuedSamples(), 0);
        // stamped from the running count; samples in order, silence after
        int64_t pts = 0;
        for (size_t i = 0; i < sink.Sizes.size(); ++i) {
            EXPECT_EQ(sink.Pts[i], pts);
            pts += sink.Sizes[i];
        }
        EXPECT_EQ(queue.NextPts(), pts);
        ASSERT_EQ(sink.First.size(), static_cast<size_t>(pts));
        // The first channel counts 0..1249. Anything beyond that is the silence that pads the last
        // frame to 1024.
        for (int i = 0; i < pts; ++i)
            ASSERT_EQ(sink.First[i], i < 1250 ? i : 0) << i;
    }
}

TEST_F(AudioFrameQueue, StampsInTheEncodersTimeBase)
{
    TAudioQueueSetup setup =
        QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 1024);
    // Stamps are rescaled from samples to milliseconds. The start at 44100 gives 1000, then 45124
    // / 44.1 gives 1023 and 46148 / 44.1 gives 1046. NextPts stays in samples.
    setup.TimeBase = {1, 1000};
    TAudioFrameQueue queue;
    queue.Open(setup);
    queue.SetNextPts(44100);  // a joined output carries on after 1 s
    TRecordingSink sink;
    ASSERT_TRUE(WriteS16(queue, Counting(3 * 1024), 0, sink));
    EXPECT_EQ(sink.Pts, (std::vector<int64_t>{1000, 1023, 1046}));
    EXPECT_EQ(queue.NextPts(), 44100 + 3 * 1024);
}

TEST_F(AudioFrameQueue, DroppedFrontAndPlanarConversion)
{
    TAudioFrameQueue queue;
    queue.Open(
        QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16P, 44100, Stereo, 100));
    EXPECT_TRUE(queue.Converting());
    EXPECT_FALSE(queue.Resampling());
    TRecordingSink sink;
    // 260 samples remain after the skip, giving two frames and 60 queued. The next write is
    // dropped whole. Adding 50 makes 110, which gives one frame and leaves 10.
    ASSERT_TRUE(WriteS16(queue, Counting(300), 40, sink));
    ASSERT_TRUE(WriteS16(queue, Counting(300, 300), 300, sink));  // all dropped
    ASSERT_TRUE(WriteS16(queue, Counting(50, 600), 0, sink));
    EXPECT_EQ(sink.Sizes, (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(queue.QueuedSamples(), 10);
    ASSERT_EQ(sink.First.size(), 300u);
    EXPECT_EQ(sink.First[0], 40);
    EXPECT_EQ(sink.First[259], 299);
    // Index 260 is the first sample of the third write, so the fully dropped second write left no
    // trace.
    EXPECT_EQ(sink.First[260], 600);
}

TEST_F(AudioFrameQueue, SilenceIsWrittenInFramePieces)
{
    TAudioFrameQueue queue;
    queue.Open(
        QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 1152));
    TRecordingSink sink;
    int64_t mostQueued = 0;
    // The queued count is sampled at every delivery, to show the silence is fed a frame at a time
    // rather than queued all at once.
    sink.OnFrame = [&] { mostQueued = std::max(mostQueued, queue.QueuedSamples()); };
    ASSERT_TRUE(WriteS16(queue, Counting(100, 1), 0, sink));
    queue.WriteSilence(88200, sink);  // 2 s late at 44.1 kHz
    // 100 + 88200 = 88300 samples, which is 76 whole frames of 1152 (87552) with 748 left queued.
    EXPECT_EQ(sink.Total, 88300 / 1152 * 1152);
    EXPECT_EQ(queue.QueuedSamples(), 88300 % 1152);
    EXPECT_LT(mostQueued, 1152);
    EXPECT_EQ(sink.First[99], 100);
    for (size_t i = 100; i < sink.First.size(); ++i)
        ASSERT_EQ(sink.First[i], 0) << i;
}

TEST_F(AudioFrameQueue, ResamplingHalvesTheSamples)
{
    // 2 s of 44.1 kHz stereo to 22.05 kHz mono, in decoder-sized blocks
    TAudioFrameQueue queue;
    queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_FLTP, 22050, Mono, 1152));
    EXPECT_TRUE(queue.Resampling());
    TRecordingSink sink;
    std::vector<int16_t> block(1152 * 2);
    for (int b = 0; b < 88200 / 1152 + 1; ++b) {
        // 88200 samples form 76 full blocks and a last block of 648. The loop's extra pass covers
        // that last block.
        const int n = std::min(1152, 88200 - b * 1152);
        for (int i = 0; i < n; ++i)
            block[2 * i] = block[2 * i + 1] =
                static_cast<int16_t>(10000 * std::sin(2 * M_PI * 440 * (b * 1152 + i) / 44100.0));
        const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(block.data())};
        ASSERT_TRUE(queue.Write(planes, n, 0, sink));
    }
    const int64_t beforeDrain = sink.Total + queue.QueuedSamples();
    queue.Drain(sink);
    // Drain pads to whole frames: 44100 samples fill 39 frames, which is 44928. Before that, the
    // resampled count may differ from 44100 by the resampler's delay.
    EXPECT_EQ(sink.Total, (44100 + 1151) / 1152 * 1152);
    EXPECT_NEAR(static_cast<double>(beforeDrain), 44100, 16);
}

TEST_F(AudioFrameQueue, AStoppedSinkTakesNoMoreOfTheResamplersTail)
{
    // From 1 Hz the resampler's filter holds many seconds of output.
    TAudioFrameQueue queue;
    // Each input sample at 1 Hz becomes 44100 output samples, so 40 samples leave a very long tail
    // in the resampler.
    queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 1, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 1152));
    TRecordingSink sink;
    ASSERT_TRUE(WriteS16(queue, Counting(40), 0, sink));
    ASSERT_GT(sink.Total, 0);
    const int64_t beforeDrain = sink.Total + queue.QueuedSamples();
    sink.Stop = true;
    queue.Drain(sink);
    // Once the sink reports stopped, Drain delivers at most one more frame of the tail.
    EXPECT_LE(sink.Total - beforeDrain, 1152);
}

TEST_F(AudioFrameQueue, DriftCompensation)
{
    TAudioFrameQueue plain;
    plain.Open(QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 0));
    // Compensation needs a resampler, and a queue that merely passes samples through refuses it
    // with an assertion exception.
    EXPECT_THROW(plain.Compensate(10, 44100), EAssertionFailed);

    // stretching by 100 samples over one second adds 100 samples
    TAudioQueueSetup setup =
        QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 0);
    // Resample forces a resampler even though input and output match, which makes Compensate
    // possible.
    setup.Resample = true;
    TAudioFrameQueue queue;
    queue.Open(setup);
    ASSERT_TRUE(queue.Resampling());
    EXPECT_GE(queue.Compensate(100, 44100), 0);
    TRecordingSink sink;
    ASSERT_TRUE(WriteS16(queue, Counting(44100), 0, sink));
    queue.Drain(sink);
    EXPECT_NEAR(static_cast<double>(sink.Total), 44200, 4);
}

TEST_F(AudioFrameQueue, ReopenedForWiderSamples)
{
    // 16-bit mono first, then 32-bit float stereo through the same queue
    TAudioFrameQueue queue;
    queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Mono, 0));
    TRecordingSink sink;
    ASSERT_TRUE(WriteS16(queue, Counting(4410), 0, sink));
    // Reopening replaces the converter and restarts the time line at 0. Because the frame size is
    // 0, all 4410 wider samples reach the new sink.
    queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_FLT, 44100, Stereo, 0));
    EXPECT_EQ(queue.NextPts(), 0);
    TRecordingSink wide;
    ASSERT_TRUE(WriteS16(queue, Counting(4410), 0, wide));
    queue.Drain(wide);
    EXPECT_EQ(wide.Total, 4410);
}

TEST_F(AudioFrameQueue, ResamplerRefused)
{
    TAudioFrameQueue queue;
    try {
        // An input rate of 0 makes the resampler refuse to open. The message quotes the channel
        // counts and the rates, and the queue stays closed afterwards.
        queue.Open(QueueSetup(AV_SAMPLE_FMT_S16, 0, Stereo, AV_SAMPLE_FMT_S16, 22050, Mono, 1152));
        ADD_FAILURE() << "opened";
    } catch (const FFmpegException& e) {
        EXPECT_STREQ(e.what(), "Can not resample 2 channels @ 0 Hz to 1 channels @ 22050 Hz");
    }
    EXPECT_FALSE(queue.IsOpen());
}

TEST_F(AudioFrameQueue, DownMixHasOneLevelInEveryOutputFormat)
{
    // 5.1 float samples as an AC-3 decoder gives them, each channel a tone
    // at a quarter of full scale.
    constexpr int Rate = 48000;
    // Each channel has its own frequency, so one output channel can be measured for a single
    // source. In the 5.1 order, left gets 440 from front left and right gets 550 from front right.
    const double tones[] = {440, 550, 660, 110, 770, 880};
    std::vector<std::vector<float>> planes(std::size(tones), std::vector<float>(Rate));
    std::vector<const uint8_t*> data;
    for (size_t c = 0; c < planes.size(); ++c) {
        for (int i = 0; i < Rate; ++i)
            planes[c][i] = static_cast<float>(0.25 * std::sin(2 * M_PI * tones[c] * i / Rate));
        data.push_back(reinterpret_cast<const uint8_t*>(planes[c].data()));
    }
    const AVChannelLayout side51 = AV_CHANNEL_LAYOUT_5POINT1;
    // Left mixes front left, centre and side left, the last two at -3 dB,
    // scaled so that the three together stay within full scale; so does
    // right. Each front tone keeps 1 / (1 + 2 x 0.707) of its level.
    const double frontTone = 0.25 / (1 + std::sqrt(2.0));

    class TSoundSink : public TAudioFrameSink {
    public:
        void TakeFrame(AVFrame& AFrame) override
        {
            AppendSamples(AFrame.extended_data, static_cast<AVSampleFormat>(AFrame.format),
                          AFrame.ch_layout.nb_channels, AFrame.nb_samples, Sound);
        }
        TSoundSamples Sound;
    };
    // These formats span integer, float and double, both interleaved and planar, so the check
    // shows the level does not depend on how samples are stored.
    for (AVSampleFormat out : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32P,
                               AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_DBLP}) {
        SCOPED_TRACE(ffapi::av_get_sample_fmt_name(out));
        TAudioFrameQueue queue;
        queue.Open(QueueSetup(AV_SAMPLE_FMT_FLTP, Rate, side51, out, Rate, Stereo, 0));
        TSoundSink sink;
        ASSERT_TRUE(queue.Write(data.data(), Rate, 0, sink));
        queue.Drain(sink);
        ASSERT_EQ(sink.Sound.ChannelCount(), 2);
        EXPECT_NEAR(ToneAmplitude(sink.Sound.Channels[0], Rate, 440, 0.1, 0.9), frontTone,
                    frontTone / 100);
        EXPECT_NEAR(ToneAmplitude(sink.Sound.Channels[1], Rate, 550, 0.1, 0.9), frontTone,
                    frontTone / 100);
        // No sample rises above the input's quarter-scale tones by more than a small margin.
        EXPECT_LE(Peak(sink.Sound), 0.26);
    }
}

}  // namespace

TEST_F(AudioFrameQueue, FollowsTheShapeOfTheSamplesThatCome)
{
    // 1 s of 44.1 kHz stereo, 1 s of 22.05 kHz mono, 1 s of 44.1 kHz stereo
    // again: each second at its own rate, the output's time line going on.
    TAudioFrameQueue queue;
    queue.Open(
        QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 1152));
    TRecordingSink sink;
    TAVFramePtr stereo(ffapi::av_frame_alloc()), mono(ffapi::av_frame_alloc());
    stereo->format = mono->format = AV_SAMPLE_FMT_S16;
    stereo->sample_rate = 44100;
    mono->sample_rate = 22050;
    ffapi::av_channel_layout_copy(&stereo->ch_layout, &Stereo);
    ffapi::av_channel_layout_copy(&mono->ch_layout, &Mono);
    // Only a frame matching the current input (S16, 44.1 kHz, stereo) is taken as it is.
    EXPECT_TRUE(queue.TakesShapeOf(*stereo));
    EXPECT_FALSE(queue.TakesShapeOf(*mono));

    ASSERT_TRUE(WriteS16(queue, Counting(44100), 0, sink));
    // Switching to 22.05 kHz mono needs a resampler to keep the 44.1 kHz stereo output.
    queue.ChangeInput(*mono, sink);
    EXPECT_TRUE(queue.TakesShapeOf(*mono));
    EXPECT_TRUE(queue.Resampling());
    const std::vector<int16_t> quiet(22050, 0);
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(quiet.data())};
    ASSERT_TRUE(queue.Write(planes, 22050, 0, sink));
    // Back on the first shape, the queue passes samples through without conversion again.
    queue.ChangeInput(*stereo, sink);
    EXPECT_FALSE(queue.Converting());
    ASSERT_TRUE(WriteS16(queue, Counting(44100), 0, sink));
    queue.Drain(sink);

    // Three seconds of output, within one padded frame plus the resampler's delay.
    EXPECT_NEAR(static_cast<double>(sink.Total), 3 * 44100, 1152 + 16);
    // NextPts equals everything delivered, so the changes of input never restart the time line.
    EXPECT_EQ(queue.NextPts(), sink.Total);
    // The first second passed through as it was.
    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ(sink.First[i], static_cast<int16_t>(i)) << i;
}

TEST_F(AudioFrameQueue, AFrameNoConverterTakesFailsWithItsReason)
{
    // What a damaged stream's decoder may hand over.
    const struct {
        const char* Name;
        AVSampleFormat Format;
        int Rate;
        int Channels;
    } cases[] = {
        {"no rate", AV_SAMPLE_FMT_S16, 0, 2},
        {"no channels", AV_SAMPLE_FMT_S16, 44100, 0},
        {"no sample format", AV_SAMPLE_FMT_NONE, 44100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAudioFrameQueue queue;
        queue.Open(
            QueueSetup(AV_SAMPLE_FMT_S16, 44100, Stereo, AV_SAMPLE_FMT_S16, 44100, Stereo, 1152));
        TRecordingSink sink;
        // 1152 samples leave as a frame and 848 stay queued, so the refused change meets a queue
        // that still holds data.
        ASSERT_TRUE(WriteS16(queue, Counting(2000), 0, sink));
        TAVFramePtr frame(ffapi::av_frame_alloc());
        frame->format = c.Format;
        frame->sample_rate = c.Rate;
        // With no channels, the layout stays as av_frame_alloc left it.
        if (c.Channels > 0)
            ffapi::av_channel_layout_default(&frame->ch_layout, c.Channels);
        ASSERT_FALSE(queue.TakesShapeOf(*frame));
        try {
            queue.ChangeInput(*frame, sink);
            ADD_FAILURE() << "taken";
        } catch (const FFmpegException& e) {
            // The error code identifies the reason; what() is printed only to help when the code
            // differs.
            EXPECT_EQ(e.ErrorCode(), AVERROR_SOUND_NOT_CONVERTED) << e.what();
        }
    }
}
