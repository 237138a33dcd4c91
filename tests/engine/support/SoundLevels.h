#pragma once
// Sound read back for measuring: samples of any sample format as numbers per
// channel, the first sound stream of a file decoded whole, the amplitude of
// one tone and the peak. Needs a library set with the codecs loaded.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"

struct TSoundSamples {
    int Rate = 0;
    uint64_t Mask = 0;  // the channels' layout, 0 when the decoder gives no order
    std::vector<std::vector<double>> Channels;
    std::string Error;  // why nothing was read

    int ChannelCount() const { return static_cast<int>(Channels.size()); }
};

// One sample of any format as a number, full scale 1.
inline double SampleValue(const uint8_t* data, AVSampleFormat format, size_t index)
{
    switch (ffapi::av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return (data[index] - 128) / 128.0;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(data)[index] / 32768.0;
    case AV_SAMPLE_FMT_S32:
        return reinterpret_cast<const int32_t*>(data)[index] / 2147483648.0;
    case AV_SAMPLE_FMT_S64:
        return static_cast<double>(reinterpret_cast<const int64_t*>(data)[index]) /
               9.223372036854775808e18;
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(data)[index];
    case AV_SAMPLE_FMT_DBL:
        return reinterpret_cast<const double*>(data)[index];
    default:
        return 0;
    }
}

// Appends the given count of samples of every channel, planar or not.
inline void AppendSamples(const uint8_t* const* data, AVSampleFormat format, int channels,
                          int samples, TSoundSamples& sound)
{
    sound.Channels.resize(static_cast<size_t>(channels));
    const bool planar = ffapi::av_sample_fmt_is_planar(format);
    for (int c = 0; c < channels; ++c) {
        std::vector<double>& channel = sound.Channels[c];
        for (int i = 0; i < samples; ++i)
            channel.push_back(
                planar ? SampleValue(data[c], format, i)
                       : SampleValue(data[0], format, static_cast<size_t>(i) * channels + c));
    }
}

// The first sound stream of a file, decoded whole.
inline TSoundSamples DecodeSound(const std::string& path)
{
    TSoundSamples sound;
    AVFormatContext* raw = nullptr;
    if (ffapi::avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        sound.Error = "cannot open " + path;
        return sound;
    }
    const TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input> file(raw);
    if (ffapi::avformat_find_stream_info(raw, nullptr) < 0) {
        sound.Error = "no stream information in " + path;
        return sound;
    }
    const AVCodec* codec = nullptr;
    const int index = ffapi::av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        sound.Error = "no sound stream in " + path;
        return sound;
    }
    TCodecContextPtr decoder(ffapi::avcodec_alloc_context3(codec));
    if (!decoder ||
        ffapi::avcodec_parameters_to_context(decoder.get(), raw->streams[index]->codecpar) < 0 ||
        ffapi::avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        sound.Error = "cannot open the decoder of " + path;
        return sound;
    }
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    TAVFramePtr frame(ffapi::av_frame_alloc());
    auto receive = [&] {
        while (ffapi::avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            if (sound.Rate == 0) {
                sound.Rate = frame->sample_rate;
                if (frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
                    sound.Mask = frame->ch_layout.u.mask;
            }
            AppendSamples(frame->extended_data, static_cast<AVSampleFormat>(frame->format),
                          frame->ch_layout.nb_channels, frame->nb_samples, sound);
            ffapi::av_frame_unref(frame.get());
        }
    };
    while (ffapi::av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index &&
            ffapi::avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receive();
        ffapi::av_packet_unref(packet.get());
    }
    ffapi::avcodec_send_packet(decoder.get(), nullptr);
    receive();
    if (sound.Channels.empty())
        sound.Error = "no samples in " + path;
    return sound;
}

// The amplitude of the sinusoid of the frequency in the samples between the
// two times (seconds): a Hann-windowed Fourier coefficient, so that tones
// some 50 Hz apart do not reach one another.
inline double ToneAmplitude(const std::vector<double>& samples, int rate, double frequency,
                            double from, double to)
{
    const auto first = static_cast<size_t>(from * rate);
    const size_t last = std::min(samples.size(), static_cast<size_t>(to * rate));
    if (last <= first + 1)
        return 0;
    const size_t n = last - first;
    double re = 0, im = 0, weights = 0;
    const double step = 2 * std::numbers::pi * frequency / rate;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
        const double x = samples[first + i] * w;
        re += x * std::cos(step * i);
        im -= x * std::sin(step * i);
        weights += w;
    }
    return 2 * std::hypot(re, im) / weights;
}

inline double Peak(const TSoundSamples& sound)
{
    double peak = 0;
    for (const auto& channel : sound.Channels)
        for (double x : channel)
            peak = std::max(peak, std::abs(x));
    return peak;
}
