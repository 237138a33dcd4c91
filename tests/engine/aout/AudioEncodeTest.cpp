// Whole frames from the queue through real encoders: the output holds every
// input sample, and the packets' time stamps never go back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/aout/AudioFrameQueue.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/aout/ChannelLayouts.h"
#include "tests/engine/aout/LoadedLibraries.h"

namespace {

// An opened encoder that takes the queue's frames and keeps what its packets
// say about time.
class TEncoderSink : public TAudioFrameSink {
public:
    TEncoderSink(const char* AName, int ARate, const AVChannelLayout& ALayout)
    {
        const AVCodec* codec = ffapi::avcodec_find_encoder_by_name(AName);
        if (!codec)
            return;
        Encoder.reset(ffapi::avcodec_alloc_context3(codec));
        Encoder->sample_rate = ARate;
        Encoder->sample_fmt = codec->sample_fmts[0];
        Encoder->bit_rate = 128000;
        Encoder->time_base = {1, ARate};
        ffapi::av_channel_layout_copy(&Encoder->ch_layout, &ALayout);
        if (ffapi::avcodec_open2(Encoder.get(), codec, nullptr) < 0)
            Encoder.reset();
    }

    void TakeFrame(AVFrame& AFrame) override
    {
        ASSERT_GE(ffapi::avcodec_send_frame(Encoder.get(), &AFrame), 0);
        Receive();
    }
    void Flush()
    {
        ASSERT_GE(ffapi::avcodec_send_frame(Encoder.get(), nullptr), 0);
        Receive();
    }
    void Receive()
    {
        while (ffapi::avcodec_receive_packet(Encoder.get(), Packet.get()) >= 0) {
            Samples += Packet->duration;
            EXPECT_GT(Packet->dts, LastDts);
            LastDts = Packet->dts;
            ffapi::av_packet_unref(Packet.get());
        }
    }

    TCodecContextPtr Encoder;
    TAVPacketPtr Packet{ffapi::av_packet_alloc()};
    int64_t Samples = 0;
    int64_t LastDts = INT64_MIN;
};

class AudioEncode : public LoadedLibraries {};

TEST_F(AudioEncode, OutputHoldsTheInputSamples)
{
    constexpr int InputSamples = 44100 + 300;  // not a whole number of frames
    struct TCase {
        const char* Encoder;
        int Rate;
        const AVChannelLayout& Layout;
        bool SmallLastFrame;
        int64_t Expected;
    } cases[] = {
        // no short frames: the last frame is padded with silence
        {"mp2", 44100, Stereo, false, (InputSamples + 1151) / 1152 * 1152},
        // a short last frame: exactly the input
        {"aac", 44100, Stereo, true, InputSamples},
        // half the rate, one channel: half the samples
        {"aac", 22050, Mono, true, InputSamples / 2},
    };
    std::vector<int16_t> input(InputSamples * 2);
    for (int i = 0; i < InputSamples; ++i)
        input[2 * i] = input[2 * i + 1] =
            static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));

    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Encoder << " " << c.Rate);
        TEncoderSink sink(c.Encoder, c.Rate, c.Layout);
        ASSERT_TRUE(sink.Encoder);
        AVCodecContext decoder{};
        decoder.sample_fmt = AV_SAMPLE_FMT_S16;
        decoder.sample_rate = 44100;
        decoder.ch_layout = Stereo;
        const TAudioQueueSetup setup = AudioQueueSetupOf(decoder, *sink.Encoder, false);
        EXPECT_EQ(setup.SmallLastFrame, c.SmallLastFrame);

        TAudioFrameQueue queue;
        queue.Open(setup);
        // decoder-sized blocks
        for (int at = 0; at < InputSamples; at += 1152) {
            const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(input.data() + 2 * at)};
            ASSERT_TRUE(queue.Write(planes, std::min(1152, InputSamples - at), 0, sink));
        }
        queue.Drain(sink);
        sink.Flush();
        // what reached the encoder: padded to a whole frame, or cut short
        if (c.Rate == 44100)
            EXPECT_EQ(queue.NextPts(), c.Expected);
        else
            EXPECT_NEAR(static_cast<double>(queue.NextPts()), static_cast<double>(c.Expected), 2);
        // what a player gets back once the encoder's priming is skipped
        const int64_t held = sink.Samples - sink.Encoder->initial_padding;
        const int64_t input = static_cast<int64_t>(InputSamples) * c.Rate / 44100;
        EXPECT_GE(held, input - 2);
        EXPECT_LT(held, input + 1152);
    }
}

}  // namespace
