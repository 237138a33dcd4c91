#include "engine/common/InputReadAgain.h"

#include <memory>

#include "engine/common/MediaOwners.h"

bool ReadInputAgain(const std::string& avName, const AVInputFormat* format,
                    const AVIOInterruptCB* interrupt, const TInputReadAgain& how,
                    const std::function<bool(const AVFormatContext&, const AVPacket&)>& visit)
{
    AVFormatContext* raw = ffapi::avformat_alloc_context();
    if (!raw || OpenAVInput(&raw, avName, format, nullptr, interrupt) < 0)
        return false;
    std::unique_ptr<AVFormatContext, TAVInputCloser> ic(raw);
    if (how.DescribeStreams && ffapi::avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    if (how.PacketLimits)
        LimitInputReads(raw, *how.PacketLimits);
    if (how.FromByte > 0 && ffapi::av_seek_frame(raw, -1, how.FromByte, AVSEEK_FLAG_BYTE) < 0)
        return false;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return false;
    bool more = true;
    while (more && ffapi::av_read_frame(raw, packet.get()) >= 0) {
        more = visit(*raw, *packet);
        ffapi::av_packet_unref(packet.get());
    }
    return true;
}
