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

int TCustomFFmpeg::EncodeAndWrite(TAVOutputStream& AOst, AVFrame* AFrame)
{
    AVCodecContext* enc = AOst.enc->ctx.get();
    const bool audio = enc->codec_type == AVMEDIA_TYPE_AUDIO;
    const char* failure = audio ? "Audio encoding failed" : "Video encoding failed";
    if (!AFrame) {
        if (AOst.enc->drained)
            return 0;
        AOst.enc->drained = true;
    }
    int ret = ffapi::avcodec_send_frame(enc, AFrame);
    if (ret < 0 && ret != AVERROR_EOF)
        throw FFmpegException(failure);
    int bytes = 0;
    AVPacket* pkt = AOst.pkt.get();
    while ((ret = ffapi::avcodec_receive_packet(enc, pkt)) >= 0) {
        bytes += pkt->size;
        (audio ? Faudio_size : Fvideo_size) += pkt->size;
        if (AOst.logfile && enc->stats_out)
            std::fprintf(AOst.logfile.get(), "%s", enc->stats_out);
        if (!audio && pkt->duration <= 0)
            pkt->duration =
                1;  // one tick: muxers that time samples by their successor keep the last picture
        if (!audio)
            ReadCodedFrameInfo(AOst.coded, *pkt);
        WriteFrame(AOst, pkt, enc->time_base);
    }
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        throw FFmpegException(failure);
    return bytes;
}

void TCustomFFmpeg::WriteFrame(TAVOutputStream& AOst, AVPacket* APacket, AVRational ATimeBase)
{
    // A sound whose encoder's delay the output cannot carry is stamped with
    // its place: the packets play one after another from the start
    // (EncoderDelay.h).
    if (AOst.uncarried_delay > 0) {
        APacket->pts = APacket->dts = AOst.sound_place;
        AOst.sound_place += APacket->duration;
    }
    // The muxer may have chosen another time base than the one asked for.
    ffapi::av_packet_rescale_ts(APacket, ATimeBase, AOst.st->time_base);
    APacket->stream_index = AOst.index;
    if (APacket->dts != AV_NOPTS_VALUE) {
        // Joined inputs: an encoder made anew may start a little before the
        // end of the last; later packets move up so dts keep increasing.
        if (FJoinMode) {
            APacket->dts += AOst.dts_shift;
            if (APacket->pts != AV_NOPTS_VALUE)
                APacket->pts += AOst.dts_shift;
            if (AOst.last_dts != AV_NOPTS_VALUE && APacket->dts <= AOst.last_dts) {
                const int64_t add = AOst.last_dts + 1 - APacket->dts;
                AOst.dts_shift += add;
                APacket->dts += add;
                if (APacket->pts != AV_NOPTS_VALUE)
                    APacket->pts += add;
            }
        }
        AOst.last_dts = APacket->dts;
    }
    const int64_t stamp = std::max(APacket->pts, APacket->dts);
    if (stamp != AV_NOPTS_VALUE)
        AOst.end_time = std::max(AOst.end_time, static_cast<double>(stamp + APacket->duration) *
                                                    av_q2d(AOst.st->time_base));
    WriteThroughChain(Foutput_files[AOst.file_index].Context, APacket, AOst.bsfs);
}

void TCustomFFmpeg::BitstreamFilterFailed(const std::string& AMessage)
{
    if (Fexit_on_error)
        throw FFmpegException(AMessage);
    GetFFLogger().Log(this, llError, AMessage);
}

void TCustomFFmpeg::DrainBitstreamFilters(TTranscodeTables& ATables)
{
    for (auto& ost : ATables.ost) {
        AVFormatContext* context = Foutput_files[ost->file_index].Context;
        ost->bsfs.Drain([context](AVPacket* APacket) { InterleavedWrite(context, APacket); });
    }
}
