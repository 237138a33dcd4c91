#pragma once
// Owners of the FFmpeg objects that the player keeps: each frees its object
// through the bound library and does nothing for a null one.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include "engine/runtime/FFmpegApi.h"

struct TPlayerPacketDeleter {
    void operator()(AVPacket* p) const { ffapi::av_packet_free(&p); }
};
struct TPlayerFrameDeleter {
    void operator()(AVFrame* p) const { ffapi::av_frame_free(&p); }
};
struct TPlayerSwrDeleter {
    void operator()(SwrContext* p) const { ffapi::swr_free(&p); }
};
struct TPlayerDictionaryDeleter {
    void operator()(AVDictionary* p) const { ffapi::av_dict_free(&p); }
};
// Decoder contexts are freed under GlobalCodecLock (see StreamDecoder.cpp).
struct TPlayerCodecContextDeleter {
    void operator()(AVCodecContext* p) const;
};

using TPlayerPacketPtr = std::unique_ptr<AVPacket, TPlayerPacketDeleter>;
using TPlayerFramePtr = std::unique_ptr<AVFrame, TPlayerFrameDeleter>;
using TPlayerSwrPtr = std::unique_ptr<SwrContext, TPlayerSwrDeleter>;
using TPlayerDictionaryPtr = std::unique_ptr<AVDictionary, TPlayerDictionaryDeleter>;
using TPlayerCodecContextPtr = std::unique_ptr<AVCodecContext, TPlayerCodecContextDeleter>;

// A channel layout that releases what it holds.
struct TPlayerChannelLayout {
    TPlayerChannelLayout() = default;
    TPlayerChannelLayout(const TPlayerChannelLayout&) = delete;
    TPlayerChannelLayout& operator=(const TPlayerChannelLayout&) = delete;
    ~TPlayerChannelLayout() {
        if (ffapi::av_channel_layout_uninit) ffapi::av_channel_layout_uninit(&Layout);
    }
    AVChannelLayout Layout{};
};
