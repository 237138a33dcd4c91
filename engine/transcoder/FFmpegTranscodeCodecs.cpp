// The codecs of a transcode: each encoder made from its output stream's
// configuration and opened, the stream's parameters taken from it, and each
// decoder opened; all inside the codec lock, and listed so that whatever is
// open after a failure is closed.

#include "engine/common/ErrorCodes.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/transcoder/CodecThreads.h"
#include "platform/Format.h"

namespace {

// A copy of a quantiser matrix in memory the codec context frees.
uint16_t* CopyMatrix(const uint16_t* AMatrix)
{
    if (!AMatrix)
        return nullptr;
    auto* copy = static_cast<uint16_t*>(ffapi::av_malloc(64 * sizeof(uint16_t)));
    if (!copy)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    std::memcpy(copy, AMatrix, 64 * sizeof(uint16_t));
    return copy;
}

// Gives a fresh encoder context the configuration that the output stream was
// set up with; the configuration itself is never opened, so the encoder can
// be made anew whenever join mode needs it.
void CopyEncoderConfiguration(AVCodecContext* ADest, const AVCodecContext* ASource)
{
    if (ffapi::av_opt_copy(ADest, ASource) < 0)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    TCodecParametersPtr par(ffapi::avcodec_parameters_alloc());
    if (!par || ffapi::avcodec_parameters_from_context(par.get(), ASource) < 0 ||
        ffapi::avcodec_parameters_to_context(ADest, par.get()) < 0)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    ADest->time_base = ASource->time_base;
    ADest->framerate = ASource->framerate;
    ADest->pix_fmt = ASource->pix_fmt;
    ADest->sample_fmt = ASource->sample_fmt;
    ADest->flags = ASource->flags;
    ADest->flags2 = ASource->flags2;
    ADest->global_quality = ASource->global_quality;
    ADest->thread_count = ASource->thread_count;
    ADest->intra_matrix = CopyMatrix(ASource->intra_matrix);
    ADest->inter_matrix = CopyMatrix(ASource->inter_matrix);
    if (ASource->rc_override_count > 0 && ASource->rc_override) {
        const size_t size = sizeof(RcOverride) * static_cast<size_t>(ASource->rc_override_count);
        ADest->rc_override = static_cast<RcOverride*>(ffapi::av_malloc(size));
        if (!ADest->rc_override)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        std::memcpy(ADest->rc_override, ASource->rc_override, size);
        ADest->rc_override_count = ASource->rc_override_count;
    }
}

// What the encoder tells the muxer beside its parameters: its rate limits
// above all, from which an MPEG program stream sizes its mux rate.
void CopyCodedSideData(AVStream* AStream, const AVCodecContext* AEncoder)
{
    for (int i = 0; i < AEncoder->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = AEncoder->coded_side_data[i];
        uint8_t* copy = ffapi::av_stream_new_side_data(AStream, data.type, data.size);
        if (!copy)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        std::memcpy(copy, data.data, data.size);
    }
}

}  // namespace

void TCustomFFmpeg::OpenEncoders(TTranscodeTables& ATables)
{
    // In join mode the blocks share the first block's encoders.
    const size_t encoders =
        FJoinMode ? static_cast<size_t>(ATables.per_output) : ATables.ost.size();
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        if (!ost.encoding_needed)
            continue;
        if (i < encoders) {
            OpenEncoder(ATables, ost, TEncoderOpening::SetUp);
            ffapi::avcodec_parameters_from_context(ost.st->codecpar, ost.enc->ctx.get());
            CopyCodedSideData(ost.st, ost.enc->ctx.get());
            ost.st->time_base = ost.enc->ctx->time_base;
            Fextra_size += ost.enc->ctx->extradata_size;
        } else
            ost.enc = ATables.ost[i % static_cast<size_t>(ATables.per_output)]->enc;
        // An audio output's sample queue opens with its first decoded
        // samples, whose format only the decoder knows.
    }
}

void TCustomFFmpeg::OpenEncoder(TTranscodeTables& ATables, TAVOutputStream& AOst,
                                TEncoderOpening AOpening)
{
    const AVCodec* codec = FindEncoder(ATables, AOst, AOpening);
    OpenConfiguredEncoder(ATables, AOst, AOpening, ConfiguredEncoder(ATables, AOst, codec));
}

const AVCodec* TCustomFFmpeg::FindEncoder(TTranscodeTables& ATables, const TAVOutputStream& AOst,
                                          TEncoderOpening AOpening)
{
    const AVCodecContext* config = AOst.rec->codec.get();
    size_t slot = 0;
    for (size_t i = 0; i < ATables.ost.size(); ++i)
        if (ATables.ost[i].get() == &AOst)
            slot = i;
    // The encoder the options named for the stream's place, else the one of
    // its codec (as the first opening found it, when join mode opens it anew).
    const AVCodec* codec =
        slot < Foutput_codecs.size() && Foutput_codecs[slot]
            ? Foutput_codecs[slot]
            : ffapi::avcodec_find_encoder(AOst.codec_id != AV_CODEC_ID_NONE ? AOst.codec_id
                                                                            : config->codec_id);
    if (codec)
        return codec;
    const std::string typeName = MediaTypeName(config->codec_type);
    if (AOpening == TEncoderOpening::JoinAgain)
        throw FFmpegException(Format("Unsupported codec for output stream #%d.%d (%s)",
                                     AOst.file_index, AOst.index, typeName.c_str()),
                              AVERROR_ENCODER_NOT_FOUND);
    FailAfterMapping(ATables,
                     Format("Encoder (codec id %d) not found for output stream #%d.%d (%s)",
                            config->codec_id, AOst.file_index, AOst.index, typeName.c_str()),
                     AVERROR_ENCODER_NOT_FOUND);
}

std::shared_ptr<AVCodecContext> TCustomFFmpeg::ConfiguredEncoder(const TTranscodeTables& ATables,
                                                                 const TAVOutputStream& AOst,
                                                                 const AVCodec* ACodec)
{
    AVCodecContext* config = AOst.rec->codec.get();
    std::shared_ptr<AVCodecContext> ctx(ffapi::avcodec_alloc_context3(ACodec),
                                        TFreeByAddress<ffapi::avcodec_free_context>());
    if (!ctx)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    CopyEncoderConfiguration(ctx.get(), config);
    ctx->codec_id = ACodec->id;
    // The count asked for, else the task's share: the same when join mode
    // opens it anew.
    SetCodecThreads(*ctx, ACodec, true, ATables.codec_threads);
    // The pass-2 statistics belong to the configuration, which outlives every
    // encoder made from it.
    ctx->stats_in = config->stats_in;
    return ctx;
}

void TCustomFFmpeg::OpenConfiguredEncoder(TTranscodeTables& ATables, TAVOutputStream& AOst,
                                          TEncoderOpening AOpening,
                                          std::shared_ptr<AVCodecContext> AContext)
{
    const AVCodec* codec = AContext->codec;
    TAVDictionaryOwner options;
    ffapi::av_dict_copy(&options.Dict, AOst.rec->Options.Dict, 0);
    bool opened = false;
    {
        std::lock_guard lock(GlobalCodecLock());
        AOst.codec_id = codec->id;
        if (ffapi::avcodec_open2(AContext.get(), codec, &options.Dict) >= 0) {
            opened = true;
            AddCodecItem(FEncoderList, AContext.get(), [AContext] {
                AContext->stats_in = nullptr;
                ffapi::avcodec_close(AContext.get());
            });
        }
    }
    if (!opened) {
        AContext->stats_in = nullptr;
        const std::string typeName = MediaTypeName(AOst.rec->codec->codec_type);
        if (AOpening == TEncoderOpening::JoinAgain)
            throw FFmpegException(
                Format("Error while opening codec for output stream #%d.%d (%s) - maybe "
                       "incorrect parameters such as bit_rate, rate, width or height",
                       AOst.file_index, AOst.index, typeName.c_str()),
                AVERROR_ENCODER_NOT_OPENED);
        FailAfterMapping(
            ATables,
            Format("Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect "
                   "parameters such as bit_rate, rate, width or height. Please check error log "
                   "message to find out more detail information.",
                   AOst.file_index, AOst.index, typeName.c_str()),
            AVERROR_ENCODER_NOT_OPENED);
    }
    if (!AOst.enc)
        AOst.enc = std::make_shared<TEncoder>();
    AOst.enc->ctx = std::move(AContext);
    AOst.enc->drained = false;
    AOst.enc->emptied = false;
}

void TCustomFFmpeg::CloseEncoder(TAVOutputStream& AOst)
{
    std::lock_guard lock(GlobalCodecLock());
    TakeEncoder(AOst).reset();
}

std::shared_ptr<AVCodecContext> TCustomFFmpeg::TakeEncoder(TAVOutputStream& AOst)
{
    RemoveCodecItem(FEncoderList, AOst.enc->ctx.get());
    // The pass-2 statistics belong to the configuration.
    AOst.enc->ctx->stats_in = nullptr;
    return std::move(AOst.enc->ctx);
}

void TCustomFFmpeg::OpenDecoders(TTranscodeTables& ATables)
{
    int position = 0;  // decoders chosen by name skip data streams
    for (auto& holder : ATables.ist) {
        TAVInputStream& ist = *holder;
        const AVMediaType type = ist.st->codecpar->codec_type;
        const int slot = type == AVMEDIA_TYPE_DATA ? -1 : position++;
        if (!ist.decoding_needed)
            continue;
        const AVCodec* codec =
            slot >= 0 && static_cast<size_t>(slot) < Finput_codecs.size() && Finput_codecs[slot]
                ? Finput_codecs[slot]
                : ffapi::avcodec_find_decoder(ist.dec->codec_id);
        const std::string typeName = MediaTypeName(type);
        if (!codec)
            FailAfterMapping(ATables,
                             Format("Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                    ist.dec->codec_id, ist.file_index, ist.index, typeName.c_str()),
                             AVERROR_DECODER_NOT_FOUND);
        SetCodecThreads(*ist.dec, codec, false, ATables.codec_threads);
        TAVDictionaryOwner options;
        ffapi::av_dict_copy(&options.Dict,
                            InputStreams(ist.file_index).Items[ist.index]->Options.Dict, 0);
        bool opened = false;
        {
            std::lock_guard lock(GlobalCodecLock());
            if (ffapi::avcodec_open2(ist.dec, codec, &options.Dict) >= 0) {
                opened = true;
                AVCodecContext* dec = ist.dec;
                AddCodecItem(FDecoderList, dec, [dec] { ffapi::avcodec_close(dec); });
            }
        }
        if (!opened)
            FailAfterMapping(ATables,
                             Format("Error while opening decoder for input stream #%d.%d (%s)",
                                    ist.file_index, ist.index, typeName.c_str()),
                             AVERROR_DECODER_NOT_OPENED);
    }
}
