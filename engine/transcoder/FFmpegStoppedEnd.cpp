// The end of a stopped job, which comes at once whatever its codecs hold
// back. The decoders are not drained: after a stop no picture they give is
// encoded. The sound encoders are drained, as they give what they hold at
// once. A picture encoder is drained on a thread of its own
// (EncoderDrain.h) until a tenth of a second after the stop: an H.264
// encoder's threads and look-ahead hold a second or two of pictures, whose
// encoding takes longer than a stop may (the first of them, before its first
// picture is out, the whole look-ahead); what it has not given by then is
// dropped with it. Every encoder is freed on a thread of its own while the
// job ends. An output whose first stream to end lost what its encoder held
// then ends there: the sound the muxer still holds beyond the last picture
// is left out, and the output is as long as its report says.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/runtime/EngineStartup.h"
#include "engine/transcoder/EncoderDrain.h"

namespace {

// How long after the stop a picture encoder's packets are still taken.
constexpr std::chrono::milliseconds StoppedDrain{100};

}  // namespace

void TCustomFFmpeg::EndStoppedStreams(TTranscodeTables& ATables)
{
    // The encoders the undrained decoders feed, in the order a drain takes
    // them (join mode: those of the block being converted).
    for (size_t i = 0; i < ATables.ist.size(); ++i) {
        const TAVInputStream& ist = *ATables.ist[i];
        if (ist.decoding_needed && !ist.decoder_flushed)
            DrainEncoders(ATables, static_cast<int>(i));
    }
}

void TCustomFFmpeg::DrainStoppedEncoder(TAVOutputStream& AOst)
{
    using TClock = TEncoderDrain::TClock;
    const TClock::time_point deadline =
        TClock::time_point(TClock::duration(FStopAsked.load())) + StoppedDrain;
    const AVMediaType type = AOst.enc->ctx->codec_type;
    const AVRational timeBase = AOst.enc->ctx->time_base;
    std::shared_ptr<AVCodecContext> encoder;
    {
        std::lock_guard lock(GlobalCodecLock());
        encoder = TakeEncoder(AOst);
    }
    // One that was told already takes no second end.
    const bool drain = !std::exchange(AOst.enc->drained, true);
    auto drained = std::make_unique<TEncoderDrain>(std::move(encoder), drain);
    // Its thread changes the encoder's statistics: a stopped first pass
    // logs none.
    while (drained->Next(*AOst.pkt, deadline))
        WriteEncodedPacket(AOst, AOst.pkt.get(), type, timeBase, nullptr);
    AOst.enc->emptied = drained->Emptied();
    FStoppedEncoders.push_back(std::move(drained));
}

void TCustomFFmpeg::EndAtShortestStreams(TTranscodeTables& ATables, int AFiles)
{
    for (int k = 0; k < AFiles; ++k) {
        AVFormatContext* os = Foutput_files[k].Context;
        // Where each sound and picture stream got (joined blocks write one
        // stream: the block furthest on), and whether its encoder still held
        // some when it was left; of the first to end.
        bool everyStreamWrote = true;
        double shortestEnd = std::numeric_limits<double>::infinity();
        bool shortestDropped = false;
        for (unsigned s = 0; s < os->nb_streams; ++s) {
            const AVMediaType type = os->streams[s]->codecpar->codec_type;
            if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)
                continue;
            double end = 0;
            bool dropped = false;
            for (const auto& ost : ATables.ost)
                if (ost->st == os->streams[s]) {
                    end = std::max(end, ost->end_time);
                    dropped = dropped || (ost->encoding_needed && ost->enc && !ost->enc->emptied);
                }
            everyStreamWrote = everyStreamWrote && end > 0;
            if (end < shortestEnd) {
                shortestEnd = end;
                shortestDropped = dropped;
            }
        }
        // Only where the first to end lost what its encoder held: a stream
        // that ended with its input leaves the others whole, and one that
        // wrote nothing cuts none (the report gives the others' time then).
        // The muxer drops, at its trailer, the packets it holds beyond the
        // end of the stream that ended first.
        if (everyStreamWrote && shortestDropped)
            os->flags |= AVFMT_FLAG_SHORTEST;
    }
}

void TCustomFFmpeg::CloseStoppedEncoders(TTranscodeTables& ATables, size_t AEncoders)
{
    for (size_t i = 0; i < AEncoders && i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        if (!ost.encoding_needed || !ost.enc || !ost.enc->ctx)
            continue;
        std::shared_ptr<AVCodecContext> encoder;
        {
            std::lock_guard lock(GlobalCodecLock());
            encoder = TakeEncoder(ost);
        }
        FStoppedEncoders.push_back(std::make_unique<TEncoderDrain>(std::move(encoder), false));
    }
}

void TCustomFFmpeg::JoinStoppedEncoders()
{
    FStoppedEncoders.clear();
}
