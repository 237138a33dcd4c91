// The single exit of every packet: encoders' output, copied and drained
// packets pass the stream's bitstream filters and go to the muxer.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>
#include <string>

#include "engine/common/FFUtils.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/vout/PacketWriter.h"
#include "platform/Format.h"

int TCustomFFmpeg::EncodeAndWrite(TAVOutputStream& ost, AVFrame* AFrame)
{
    AVCodecContext* enc = ost.enc->ctx.get();
    const bool audio = enc->codec_type == AVMEDIA_TYPE_AUDIO;
    const char* failure = audio ? "Audio encoding failed" : "Video encoding failed";
    if (!AFrame) {
        if (ost.enc->drained)
            return 0;
        ost.enc->drained = true;
    }
    int ret = ffapi::avcodec_send_frame(enc, AFrame);
    if (ret < 0 && ret != AVERROR_EOF)
        throw FFmpegException(failure);
    int bytes = 0;
    AVPacket* pkt = ost.pkt.get();
    while ((ret = ffapi::avcodec_receive_packet(enc, pkt)) >= 0) {
        bytes += pkt->size;
        (audio ? Faudio_size : Fvideo_size) += pkt->size;
        if (ost.logfile && enc->stats_out)
            std::fprintf(ost.logfile.get(), "%s", enc->stats_out);
        if (!audio && pkt->duration <= 0)
            pkt->duration = 1;  // one tick: muxers that time samples by their successor keep the last picture
        if (!audio)
            ReadCodedFrameInfo(ost.coded, *pkt);
        WriteFrame(ost, pkt, enc->time_base);
    }
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        throw FFmpegException(failure);
    return bytes;
}

void TCustomFFmpeg::WriteFrame(TAVOutputStream& ost, AVPacket* APacket, AVRational ATimeBase)
{
    // The muxer may have chosen another time base than the one asked for.
    ffapi::av_packet_rescale_ts(APacket, ATimeBase, ost.st->time_base);
    APacket->stream_index = ost.index;
    if (APacket->dts != AV_NOPTS_VALUE) {
        // Joined inputs: an encoder made anew may start a little before the
        // end of the last; later packets move up so dts keep increasing.
        if (FJoinMode) {
            APacket->dts += ost.dts_shift;
            if (APacket->pts != AV_NOPTS_VALUE)
                APacket->pts += ost.dts_shift;
            if (ost.last_dts != AV_NOPTS_VALUE && APacket->dts <= ost.last_dts) {
                const int64_t add = ost.last_dts + 1 - APacket->dts;
                ost.dts_shift += add;
                APacket->dts += add;
                if (APacket->pts != AV_NOPTS_VALUE)
                    APacket->pts += add;
            }
        }
        ost.last_dts = APacket->dts;
    }
    const int64_t stamp = std::max(APacket->pts, APacket->dts);
    if (stamp != AV_NOPTS_VALUE)
        ost.end_time = std::max(ost.end_time,
                                static_cast<double>(stamp + APacket->duration) * av_q2d(ost.st->time_base));
    WriteThroughChain(Foutput_files[ost.file_index].Context, APacket, ost.bsfs);
}

void TCustomFFmpeg::BitstreamFilterFailed(const std::string& AMessage)
{
    if (Fexit_on_error)
        throw FFmpegException(AMessage);
    GetFFLogger().Log(this, llError, AMessage);
}

void TCustomFFmpeg::DrainBitstreamFilters(TTranscodeTables& T)
{
    for (auto& ost : T.ost) {
        AVFormatContext* context = Foutput_files[ost->file_index].Context;
        ost->bsfs.Drain([context](AVPacket* APacket) { InterleavedWrite(context, APacket); });
    }
}
