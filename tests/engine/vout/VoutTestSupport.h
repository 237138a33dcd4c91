#pragma once
// Owners and small builders the output tests share.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/support/EngineTestEnvironment.h"

using TestPacketPtr = TAVPacketPtr;
using TestParametersPtr = TCodecParametersPtr;
using TestFramePtr = TAVFramePtr;
using TestCodecPtr = TCodecContextPtr;

// A packet holding ABytes, stamped in its stream's time base.
inline TestPacketPtr MakePacket(const std::vector<uint8_t>& ABytes, int AStreamIndex,
                                int64_t APts = 0, int64_t ADuration = 0)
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
