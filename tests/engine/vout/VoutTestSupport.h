#pragma once
// Owners and small builders the output tests share.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/common/LoadFFmpeg.h"

struct TestPacketFree {
    void operator()(AVPacket* p) const { ffapi::av_packet_free(&p); }
};
using TestPacketPtr = std::unique_ptr<AVPacket, TestPacketFree>;

struct TestParametersFree {
    void operator()(AVCodecParameters* p) const { ffapi::avcodec_parameters_free(&p); }
};
using TestParametersPtr = std::unique_ptr<AVCodecParameters, TestParametersFree>;

struct TestFrameFree {
    void operator()(AVFrame* f) const { ffapi::av_frame_free(&f); }
};
using TestFramePtr = std::unique_ptr<AVFrame, TestFrameFree>;

struct TestCodecFree {
    void operator()(AVCodecContext* c) const { ffapi::avcodec_free_context(&c); }
};
using TestCodecPtr = std::unique_ptr<AVCodecContext, TestCodecFree>;

// A packet holding ABytes, stamped in its stream's time base.
inline TestPacketPtr MakePacket(const std::vector<uint8_t>& ABytes, int AStreamIndex, int64_t APts = 0,
                                int64_t ADuration = 0)
{
    TestPacketPtr p(ffapi::av_packet_alloc());
    if (ffapi::av_new_packet(p.get(), static_cast<int>(ABytes.size())) < 0)
        throw std::runtime_error("av_new_packet");
    if (!ABytes.empty())
        std::memcpy(p->data, ABytes.data(), ABytes.size());
    p->stream_index = AStreamIndex;
    p->pts = p->dts = APts;
    p->duration = ADuration;
    return p;
}

inline std::vector<uint8_t> PacketBytes(const AVPacket* APacket)
{
    return std::vector<uint8_t>(APacket->data, APacket->data + APacket->size);
}
