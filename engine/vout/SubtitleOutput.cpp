/*
 * Turns one decoded subtitle into output packets: EncodeSubtitlePackets re-stamps it once with
 * RestampSubtitle, encodes it into a reused buffer once per packet that SubtitlePacketCount asks
 * for, and stamps each packet with SubtitlePacketPts before handing it to the writer.
 */
#include "engine/vout/SubtitleOutput.h"

#include "engine/common/FFUtils.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"

namespace {

constexpr AVRational MillisecondBase = {1, 1000};

}  // namespace

int SubtitlePacketCount(AVCodecID ACodecId)
{
    return ACodecId == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
}

void RestampSubtitle(AVSubtitle& ASub, int64_t APts, AVRational AInputTimeBase)
{
    // APts 90000 in 1/90000 is 1,000,000 µs; a display start of 500 ms adds 500,000, giving pts
    // 1,500,000, and a display end of 3000 ms then becomes 2500.
    ASub.pts = ffapi::av_rescale_q(APts, AInputTimeBase, MicrosecondBase) +
               ffapi::av_rescale_q(ASub.start_display_time, MillisecondBase, MicrosecondBase);
    ASub.end_display_time -= ASub.start_display_time;
    ASub.start_display_time = 0;
}

int64_t SubtitlePacketPts(const AVSubtitle& ASub, int AIndex, bool ADvb, AVRational AStreamTimeBase)
{
    // Pts 1,500,000 µs in 1/90000 is 135000; for the second DVB packet a display end of 2500 ms
    // adds 225000, giving 360000.
    int64_t pts = ffapi::av_rescale_q(ASub.pts, MicrosecondBase, AStreamTimeBase);
    if (ADvb) {
        const uint32_t shown = AIndex == 0 ? ASub.start_display_time : ASub.end_display_time;
        pts += ffapi::av_rescale_q(shown, MillisecondBase, AStreamTimeBase);
    }
    return pts;
}

void EncodeSubtitlePackets(const TSubtitleTarget& ATarget, AVSubtitle& ASub, int64_t APts,
                           AVRational AInputTimeBase, std::vector<uint8_t>& ABuffer,
                           AVPacket* APacket, const std::function<void(AVPacket*)>& AWrite,
                           const std::function<void(const std::string&)>& AOnMissingPts)
{
    if (APts == AV_NOPTS_VALUE) {
        AOnMissingPts("Subtitle packets must have a pts");
        return;
    }
    // The buffer is made on first use and reused by every later subtitle.
    if (ABuffer.empty())
        ABuffer.resize(SubtitleBufferSize);
    const bool dvb = ATarget.Encoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    const int packets = SubtitlePacketCount(ATarget.Encoder->codec_id);
    const unsigned rects = ASub.num_rects;
    // Once for all packets: a second re-stamp would lose the display start.
    RestampSubtitle(ASub, APts, AInputTimeBase);
    for (int i = 0; i < packets; ++i) {
        // The second DVB packet is an empty page: it clears the screen.
        ASub.num_rects = i == 1 ? 0 : rects;
        const int size = ffapi::avcodec_encode_subtitle(ATarget.Encoder, ABuffer.data(),
                                                        static_cast<int>(ABuffer.size()), &ASub);
        // Restored at once, so the caller gets ASub back with its rectangles even when the encoder
        // fails.
        ASub.num_rects = rects;
        if (size < 0)
            throw FFmpegException("Subtitle encoding failed");
        // Drops whatever the packet held before it is pointed at the buffer.
        ffapi::av_packet_unref(APacket);
        // The packet's data points into ABuffer, which the next encode overwrites, so AWrite must
        // be done with it before the loop goes on.
        APacket->data = ABuffer.data();
        APacket->size = size;
        APacket->stream_index = ATarget.StreamIndex;
        APacket->pts = APacket->dts = SubtitlePacketPts(ASub, i, dvb, ATarget.StreamTimeBase);
        AWrite(APacket);
    }
}
