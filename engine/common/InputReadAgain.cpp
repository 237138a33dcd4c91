/*
 * Opens the input a second time and, when asked, describes its streams, applies packet limits and
 * seeks to a byte before reading. It then reads packets into one reused packet and hands each to
 * visit.
 */
#include "engine/common/InputReadAgain.h"

#include <memory>

#include "engine/common/MediaOwners.h"
#include "engine/common/NoPacketWait.h"

bool ReadInputAgain(const std::string& avName, const AVInputFormat* format,
                    const AVIOInterruptCB* interrupt, const TInputReadAgain& how,
                    const std::function<bool(const AVFormatContext&, const AVPacket&)>& visit)
{
    AVFormatContext* raw = ffapi::avformat_alloc_context();
    if (!raw || OpenAVInput(&raw, avName, format, nullptr, interrupt) < 0)
        return false;
    // Closes the second opening on every return below.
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
    // A search that read on past bytes that are no packet (MPEG-TS in a hole
    // of zeros) goes on; any other failure ends the reading.
    TNoPacketWait searched;
    for (bool more = true; more;) {
        const int err = ffapi::av_read_frame(raw, packet.get());
        // An EAGAIN is retried until searched.Due says the wait is over; then it ends the loop
        // like any other error.
        if (err == AVERROR(EAGAIN) && !searched.Due(*raw))
            continue;
        if (err < 0)
            break;
        more = visit(*raw, *packet);
        // Unreffed after each visit so the same packet can be read into again.
        ffapi::av_packet_unref(packet.get());
    }
    // True even when an error or a stop ended the reading: only failures before the first read
    // give false.
    return true;
}
