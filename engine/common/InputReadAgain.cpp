#include "engine/common/InputReadAgain.h"

#include <memory>

#include "engine/common/MediaOwners.h"

bool ReadInputAgain(const std::string& AAVName, const AVInputFormat* AFormat,
                    const AVIOInterruptCB* AInterrupt, const TInputReadAgain& AHow,
                    const std::function<bool(const AVFormatContext&, const AVPacket&)>& AVisit)
{
    AVFormatContext* raw = ffapi::avformat_alloc_context();
    if (!raw || OpenAVInput(&raw, AAVName, AFormat, nullptr, AInterrupt) < 0)
        return false;
    std::unique_ptr<AVFormatContext, TAVInputCloser> ic(raw);
    if (AHow.DescribeStreams && ffapi::avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    if (AHow.PacketLimits)
        LimitInputReads(raw, *AHow.PacketLimits);
    if (AHow.FromByte > 0 && ffapi::av_seek_frame(raw, -1, AHow.FromByte, AVSEEK_FLAG_BYTE) < 0)
        return false;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return false;
    bool more = true;
    while (more && ffapi::av_read_frame(raw, packet.get()) >= 0) {
        more = AVisit(*raw, *packet);
        ffapi::av_packet_unref(packet.get());
    }
    return true;
}
