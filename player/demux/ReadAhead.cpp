/*
 * Keeps the packets read before the read loop wants them. ReadPacketAhead appends to the list, and
 * ReadNextPacket hands it out from Next to Count, then the held error, then the end-of-pictures
 * packet, and only then reads the demuxer afresh. ClearReadAhead drops what was not handed out,
 * while the packet objects stay allocated for reuse.
 */
#include "player/demux/ReadAhead.h"

#include "engine/runtime/FFmpegApi.h"
#include "player/VideoState.h"

int64_t PacketTime(const AVFormatContext* AContext, const AVPacket& APacket)
{
    const int64_t stamp = APacket.pts != AV_NOPTS_VALUE ? APacket.pts : APacket.dts;
    if (stamp == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return ffapi::av_rescale_q(stamp, AContext->streams[APacket.stream_index]->time_base,
                               AV_TIME_BASE_Q);
}

const AVPacket* ReadPacketAhead(PVideoState AState, TReadAhead& AReadAhead)
{
    while (AState->abort_request == 0) {
        // The vector only grows: a slot is allocated when every kept packet is in use, so later
        // read-aheads reuse the earlier slots.
        if (AReadAhead.Count == AReadAhead.Packets.size()) {
            TAVPacketPtr packet(ffapi::av_packet_alloc());
            if (!packet)
                return nullptr;
            AReadAhead.Packets.push_back(std::move(packet));
        }
        AVPacket* packet = AReadAhead.Packets[AReadAhead.Count].get();
        AState->Reading = 1;
        const int err = ffapi::av_read_frame(AState->ic, packet);
        AState->Reading = 0;
        // EAGAIN means no packet for now, not an end: wait as no_packet_wait decides and read
        // again, and an abort request ends the loop with null.
        if (err == AVERROR(EAGAIN)) {
            AState->no_packet_wait.WaitIfDue(*AState->ic.load());
            continue;
        }
        if (err < 0) {
            AReadAhead.PendingError = err;
            return nullptr;
        }
        ++AReadAhead.Count;
        return packet;
    }
    return nullptr;
}

namespace {

void NoteVideoStamps(PVideoState AState, TReadAhead& AReadAhead, const AVPacket& APacket)
{
    if (APacket.stream_index != AState->video_stream)
        return;
    AReadAhead.VideoRead = true;
    if (APacket.pts != AV_NOPTS_VALUE || APacket.dts != AV_NOPTS_VALUE)
        AReadAhead.VideoStamped = true;
}

}  // namespace

int ReadNextPacket(PVideoState AState, TReadAhead& AReadAhead, AVPacket* APacket)
{
    if (AReadAhead.Next < AReadAhead.Count) {
        ffapi::av_packet_move_ref(APacket, AReadAhead.Packets[AReadAhead.Next++].get());
        NoteVideoStamps(AState, AReadAhead, *APacket);
        return 0;
    }
    // Everything read ahead has been handed out, so the slots are free again from index 0.
    AReadAhead.Next = AReadAhead.Count = 0;
    if (const int err = AReadAhead.PendingError; err != 0) {
        AReadAhead.PendingError = 0;
        return err;
    }
    // Set by LandPastLastPicture: one empty packet on the video stream tells the decoder that the
    // pictures ended.
    if (AReadAhead.EndPictures) {
        // An empty packet: the end of the pictures' input.
        AReadAhead.EndPictures = false;
        ffapi::av_packet_unref(APacket);
        APacket->stream_index = AState->video_stream;
        return 0;
    }
    for (;;) {
        AState->Reading = 1;
        const int err = ffapi::av_read_frame(AState->ic, APacket);
        AState->Reading = 0;
        if (err < 0)
            return err;
        // While PicturesOver holds, video packets from the demuxer are dropped and only other
        // streams get through.
        if (!AReadAhead.PicturesOver || APacket->stream_index != AState->video_stream) {
            NoteVideoStamps(AState, AReadAhead, *APacket);
            return err;
        }
        ffapi::av_packet_unref(APacket);
        if (AState->abort_request)
            return AVERROR_EXIT;
    }
}

bool VideoUnstamped(const TReadAhead& AReadAhead)
{
    return AReadAhead.VideoRead && !AReadAhead.VideoStamped;
}

void ClearReadAhead(TReadAhead& AReadAhead)
{
    AReadAhead.EndPictures = false;
    AReadAhead.PicturesOver = false;
    for (size_t i = AReadAhead.Next; i < AReadAhead.Count; ++i)
        ffapi::av_packet_unref(AReadAhead.Packets[i].get());
    AReadAhead.Next = AReadAhead.Count = 0;
    AReadAhead.PendingError = 0;
}

bool SkipAudioBeforeTarget(PVideoState AState, TReadAhead& AReadAhead, const AVPacket& APacket)
{
    if (AReadAhead.AudioSkipUntil == AV_NOPTS_VALUE)
        return false;
    const int64_t start = PacketTime(AState->ic, APacket);
    const int64_t length = ffapi::av_rescale_q(
        APacket.duration, AState->ic.load()->streams[APacket.stream_index]->time_base,
        AV_TIME_BASE_Q);
    // With AudioSkipUntil at 5000000, a packet at 4980000 lasting 20000 ends at 5000000 and is
    // dropped. One at 4990000 ends past the target and resets the skip. A packet without a time or
    // a duration also resets it.
    if (start != AV_NOPTS_VALUE && APacket.duration > 0 &&
        start + length <= AReadAhead.AudioSkipUntil)
        return true;
    // From the first packet that reaches the target on, all are played.
    AReadAhead.AudioSkipUntil = AV_NOPTS_VALUE;
    return false;
}
