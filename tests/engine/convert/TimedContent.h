#pragma once
// What a converted file shows when, read from the file itself: the numbered
// pictures (FrameNumberPattern.h) at the times their stamps give, the
// stamps of the picture packets as the file keeps them, and the onsets of
// its tone.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/support/SoundLevels.h"
#include "tests/fixtures/FrameNumberPattern.h"

// Times in seconds on the file's time line.
struct TTimedContent {
    // When each numbered picture first shows.
    std::map<int, double> Pictures;
    // The number of every picture decoded, in order (-1: none read).
    std::vector<int> Shown;
    // Each picture packet's decoding stamp, in the stream's time base: in
    // AVI the place of its chunk, so that an empty chunk is a stamp left out.
    std::vector<int64_t> PictureStamps;
    // Where the tone sets in: its first sample, and each one after a tenth
    // of a second of silence.
    std::vector<double> Onsets;

    double Onset() const { return Onsets.empty() ? NAN : Onsets.front(); }
};

// The middle of AValues (NAN for none).
inline double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return NAN;
    std::nth_element(AValues.begin(), AValues.begin() + AValues.size() / 2, AValues.end());
    return AValues[AValues.size() / 2];
}

// A sample louder than this is the tone (amplitude 0.5), quieter silence.
inline constexpr double ToneLevel = 0.05;
// Silence that long before the tone makes an onset.
inline constexpr double SilenceBeforeOnset = 0.1;

// The decoder of the best stream of AType, opened; null when there is none.
inline TCodecContextPtr OpenDecoder(AVFormatContext* AFile, AVMediaType AType, int& AIndex)
{
    const AVCodec* codec = nullptr;
    AIndex = ffapi::av_find_best_stream(AFile, AType, -1, -1, &codec, 0);
    if (AIndex < 0 || !codec)
        return nullptr;
    TCodecContextPtr decoder(ffapi::avcodec_alloc_context3(codec));
    const AVStream* st = AFile->streams[AIndex];
    if (!decoder || ffapi::avcodec_parameters_to_context(decoder.get(), st->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = st->time_base;
    if (ffapi::avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

inline TTimedContent ReadTimedContent(const std::string& APath)
{
    TTimedContent content;
    AVFormatContext* raw = nullptr;
    if (ffapi::avformat_open_input(&raw, APath.c_str(), nullptr, nullptr) < 0)
        return content;
    const TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input> file(raw);
    if (ffapi::avformat_find_stream_info(raw, nullptr) < 0)
        return content;
    int index[2] = {-1, -1};
    TCodecContextPtr decoders[2] = {OpenDecoder(raw, AVMEDIA_TYPE_VIDEO, index[0]),
                                    OpenDecoder(raw, AVMEDIA_TYPE_AUDIO, index[1])};
    if (!decoders[0] || !decoders[1])
        return content;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    TAVFramePtr frame(ffapi::av_frame_alloc());
    double lastLoud = -INFINITY;
    const auto receive = [&](int AKind) {
        AVCodecContext* decoder = decoders[AKind].get();
        while (ffapi::avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const AVFrame& f = *frame;
            const double time = static_cast<double>(f.best_effort_timestamp) *
                                av_q2d(raw->streams[index[AKind]]->time_base);
            if (AKind == 0) {
                const int number = FrameNumberFromLuma(f.data[0], f.linesize[0], f.width, f.height);
                content.Shown.push_back(number);
                if (number >= 0)
                    content.Pictures.emplace(number, time);
            } else {
                const auto format = static_cast<AVSampleFormat>(f.format);
                const int step =
                    ffapi::av_sample_fmt_is_planar(format) ? 1 : f.ch_layout.nb_channels;
                for (int i = 0; i < f.nb_samples; ++i) {
                    if (std::abs(SampleValue(f.extended_data[0], format, size_t(i) * step)) <=
                        ToneLevel)
                        continue;
                    const double at = time + static_cast<double>(i) / f.sample_rate;
                    if (at - lastLoud > SilenceBeforeOnset)
                        content.Onsets.push_back(at);
                    lastLoud = at;
                }
            }
            ffapi::av_frame_unref(frame.get());
        }
    };
    while (ffapi::av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index[0])
            content.PictureStamps.push_back(packet->dts);
        for (int kind = 0; kind < 2; ++kind)
            if (packet->stream_index == index[kind] &&
                ffapi::avcodec_send_packet(decoders[kind].get(), packet.get()) >= 0)
                receive(kind);
        ffapi::av_packet_unref(packet.get());
    }
    for (int kind = 0; kind < 2; ++kind) {
        ffapi::avcodec_send_packet(decoders[kind].get(), nullptr);
        receive(kind);
    }
    return content;
}
