// Creating the streams of an output file: each takes the pending state of its
// kind (encoder or stream copy, frame or sample parameters, language...) into
// a codec context of its own, then that kind's per-stream state is reset.

#include "engine/transcoder/FFmpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "engine/vout/EncoderSides.h"
#include "platform/Format.h"

namespace {

// Reads an integer at APos (leading blanks skipped) that must be followed by
// one separator character; APos then stands after the separator.
bool ReadOverrideNumber(const std::string& AText, size_t& APos, int& AValue)
{
    while (APos < AText.size() && AText[APos] == ' ')
        ++APos;
    const char* start = AText.c_str() + APos;
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    if (end == start || *end == '\0')
        return false;
    AValue = static_cast<int>(value);
    APos += static_cast<size_t>(end - start) + 1;
    return true;
}

// The sample aspect ratio that gives the display aspect ratio AAspect, with
// numerator and denominator at most 255.
AVRational SampleAspect(int AWidth, int AHeight, float AAspect)
{
    const double ratio =
        AWidth * AHeight != 0 ? AHeight * double(AAspect) / AWidth : double(AAspect) * 3 / 4;
    constexpr int64_t Scale = 1000000;
    AVRational sar{0, 1};
    ffapi::av_reduce(&sar.num, &sar.den, std::llrint(ratio * Scale), Scale, 255);
    return sar;
}

// Parses "start,end,q/start,end,q..." into the context's rate-control overrides.
void ParseRcOverride(const std::string& AText, AVCodecContext* AContext)
{
    std::vector<RcOverride> list;
    size_t pos = 0;
    while (true) {
        int start = 0;
        int end = 0;
        if (!ReadOverrideNumber(AText, pos, start) || !ReadOverrideNumber(AText, pos, end))
            throw FFmpegException("error parsing rc_override");
        const int q = pos < AText.size() ? std::atoi(AText.c_str() + pos) : 0;
        RcOverride item{};
        item.start_frame = start;
        item.end_frame = end;
        if (q > 0) {
            item.qscale = q;
            item.quality_factor = 1.0f;
        } else {
            item.qscale = 0;
            item.quality_factor = static_cast<float>(-q) / 100.0f;
        }
        list.push_back(item);
        const size_t slash = AText.find('/', pos);
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    auto* table = static_cast<RcOverride*>(ffapi::av_malloc(list.size() * sizeof(RcOverride)));
    if (!table)
        throw FFmpegException("av_malloc fail", AVERROR(ENOMEM));
    std::memcpy(table, list.data(), list.size() * sizeof(RcOverride));
    ffapi::av_freep(&AContext->rc_override);
    AContext->rc_override = table;
    AContext->rc_override_count = static_cast<int>(list.size());
}

// A quantiser matrix in memory the codec context frees.
uint16_t* CopyMatrix(const std::vector<uint16_t>& AMatrix)
{
    auto* table = static_cast<uint16_t*>(ffapi::av_mallocz(64 * sizeof(uint16_t)));
    if (!table)
        throw FFmpegException("av_malloc fail", AVERROR(ENOMEM));
    std::memcpy(table, AMatrix.data(), std::min<size_t>(AMatrix.size(), 64) * sizeof(uint16_t));
    return table;
}

// An MPEG program stream declares the sum of its streams' maximum rates as
// its mux rate, and for a video stream without one some 800 Mbit/s, which a
// player sizing its buffer by it may refuse. An MPEG-1 or MPEG-2 video
// stream encoded to a bit rate, with no maximum given, gets one (as the SVCD
// settings have it): half as much again as its bit rate, or what its coarsest
// quantiser may still make of its pictures (about half a bit per pixel on
// noise) when that is more, so that no packet comes after its time.
void GiveMaximumRate(const AVFormatContext* AContext, AVCodecContext* ACodec)
{
    constexpr std::string_view ProgramStreamMuxers[] = {"mpeg", "vob", "vcd", "svcd", "dvd"};
    const bool programStream =
        std::find(std::begin(ProgramStreamMuxers), std::end(ProgramStreamMuxers),
                  AContext->oformat->name) != std::end(ProgramStreamMuxers);
    const bool mpegVideo =
        ACodec->codec_id == AV_CODEC_ID_MPEG1VIDEO || ACodec->codec_id == AV_CODEC_ID_MPEG2VIDEO;
    if (!programStream || !mpegVideo || ACodec->rc_max_rate > 0 || ACodec->bit_rate <= 0 ||
        (ACodec->flags & AV_CODEC_FLAG_QSCALE))
        return;
    const double pictures = ACodec->framerate.den > 0 ? av_q2d(ACodec->framerate) : 25;
    const auto coarsest = static_cast<int64_t>(0.5 * ACodec->width * ACodec->height * pictures);
    ACodec->rc_max_rate = std::max(ACodec->bit_rate + ACodec->bit_rate / 2, coarsest);
}

// Adds a stream with the identifier AId and its record, whose context is
// made for ACodec (null for a copied stream).
TStreamCodec& AddStream(AVFormatContext* AContext, TFileStreams& AStreams, int AId,
                        AVMediaType AType, const AVCodec* ACodec, int AThreads)
{
    AVStream* st = ffapi::avformat_new_stream(AContext, nullptr);
    if (!st)
        throw FFmpegException("Could not alloc stream", AVERROR(ENOMEM));
    st->id = AId;
    auto item = std::make_unique<TStreamCodec>();
    item->st = st;
    item->codec.reset(ffapi::avcodec_alloc_context3(ACodec));
    if (!item->codec)
        throw FFmpegException("Could not alloc stream", AVERROR(ENOMEM));
    item->codec->codec_type = AType;
    item->codec->thread_count = AThreads;
    AStreams.Items.push_back(std::move(item));
    return *AStreams.Items.back();
}

// A layout that does not match the channel count gives way to the usual
// layout of that count (encoders refuse a layout without channel order).
void SetChannels(AVCodecContext* ACodec, int64_t ALayout, int AChannels)
{
    ffapi::av_channel_layout_uninit(&ACodec->ch_layout);
    AVChannelLayout layout{};
    if (ALayout != 0 &&
        ffapi::av_channel_layout_from_mask(&layout, static_cast<uint64_t>(ALayout)) == 0 &&
        layout.nb_channels == AChannels)
        ACodec->ch_layout = layout;
    else
        ffapi::av_channel_layout_default(&ACodec->ch_layout, AChannels);
}

// Where the pending state of each kind of output stream is kept.
struct TPendingFields {
    AVMediaType Type;
    TOptionContext OptionContext;
    int OptionFlags;  // the kind's AV_OPT_FLAG_*_PARAM
    bool TTranscoderState::*Disable;
    std::string TTranscoderState::*CodecName;
    int TTranscoderState::*StreamCopy;
    uint32_t TTranscoderState::*CodecTag;
    std::string TTranscoderState::*Language;
    std::vector<const AVBitStreamFilter*> TTranscoderState::*BitstreamFilters;
    int TTranscoderState::*PixelFormat;  // video only
};

using S = TTranscoderState;
const TPendingFields PendingFields[] = {
    {AVMEDIA_TYPE_VIDEO, ocVideo, AV_OPT_FLAG_VIDEO_PARAM, &S::Fvideo_disable,
     &S::Fvideo_codec_name, &S::Fvideo_stream_copy, &S::Fvideo_codec_tag, &S::Fvideo_language,
     &S::Fvideo_bitstream_filters, &S::Fframe_pix_fmt},
    {AVMEDIA_TYPE_AUDIO, ocAudio, AV_OPT_FLAG_AUDIO_PARAM, &S::Faudio_disable,
     &S::Faudio_codec_name, &S::Faudio_stream_copy, &S::Faudio_codec_tag, &S::Faudio_language,
     &S::Faudio_bitstream_filters, nullptr},
    {AVMEDIA_TYPE_SUBTITLE, ocSubtitle, AV_OPT_FLAG_SUBTITLE_PARAM, &S::Fsubtitle_disable,
     &S::Fsubtitle_codec_name, &S::Fsubtitle_stream_copy, &S::Fsubtitle_codec_tag,
     &S::Fsubtitle_language, &S::Fsubtitle_bitstream_filters, nullptr},
};

}  // namespace

// The pending state of one kind: its next output stream takes it over and
// consumes it when its creation ends, whether it succeeded or failed (the
// bitstream filters at once).
struct TCustomFFmpeg::TPendingStream {
    TPendingStream(TTranscoderState& AState, AVMediaType AType);
    TPendingStream(const TPendingStream&) = delete;
    TPendingStream& operator=(const TPendingStream&) = delete;
    ~TPendingStream();

    const AVMediaType Type;
    TOptionContext OptionContext = ocVideo;
    int OptionFlags = 0;  // the kind's AV_OPT_FLAG_*_PARAM
    bool* Disable = nullptr;
    std::string* CodecName = nullptr;
    int* StreamCopy = nullptr;
    uint32_t CodecTag = 0;
    std::string* Language = nullptr;
    int* PixelFormat = nullptr;  // video only
    std::vector<const AVBitStreamFilter*> BitstreamFilters;
};

TCustomFFmpeg::TPendingStream::TPendingStream(TTranscoderState& AState, AVMediaType AType)
    : Type(AType)
{
    const auto kind =
        std::find_if(std::begin(PendingFields), std::end(PendingFields),
                     [AType](const TPendingFields& AFields) { return AFields.Type == AType; });
    if (kind == std::end(PendingFields))
        throw FFmpegException("invalid codec_type");
    OptionContext = kind->OptionContext;
    OptionFlags = kind->OptionFlags;
    Disable = &(AState.*kind->Disable);
    CodecName = &(AState.*kind->CodecName);
    StreamCopy = &(AState.*kind->StreamCopy);
    CodecTag = AState.*kind->CodecTag;
    Language = &(AState.*kind->Language);
    PixelFormat = kind->PixelFormat ? &(AState.*kind->PixelFormat) : nullptr;
    BitstreamFilters = std::exchange(AState.*kind->BitstreamFilters, {});
}

TCustomFFmpeg::TPendingStream::~TPendingStream()
{
    *Disable = false;
    CodecName->clear();
    *StreamCopy = 0;
    Language->clear();
    if (PixelFormat)
        *PixelFormat = -1;
}

const AVCodec* TCustomFFmpeg::ChooseEncoder(const AVFormatContext* AContext,
                                            const TPendingStream& APending, AVCodecID& ACodecID)
{
    if (*APending.StreamCopy != 0)
        return nullptr;
    const AVCodec* encoder = nullptr;
    if (!APending.CodecName->empty() || APending.Type == AVMEDIA_TYPE_SUBTITLE) {
        if (!FindCodec(*APending.CodecName, APending.Type, ACodecID,
                       CodecStrictness(APending.OptionContext), true, &encoder))
            throw FFmpegException(FLastErrMsg, FLastErrCode);
        return encoder;
    }
    ACodecID =
        ffapi::av_guess_codec(AContext->oformat, nullptr, AContext->url, nullptr, APending.Type);
    return ffapi::avcodec_find_encoder(ACodecID);
}

TStreamCodec& TCustomFFmpeg::AddOutputStream(AVFormatContext* AContext, TFileStreams& AStreams,
                                             TPendingStream& APending)
{
    AVCodecID id = AV_CODEC_ID_NONE;
    const AVCodec* encoder = ChooseEncoder(AContext, APending, id);
    TStreamCodec& item =
        AddStream(AContext, AStreams, StreamIdFor(static_cast<int>(AContext->nb_streams)),
                  APending.Type, encoder, Fthread_count);
    AVCodecContext* codec = item.codec.get();
    item.BitstreamFilters = std::move(APending.BitstreamFilters);
    if (APending.CodecTag != 0)
        codec->codec_tag = APending.CodecTag;
    if (*APending.StreamCopy != 0) {
        item.stream_copy = true;
        return item;
    }
    if (!APending.CodecName->empty())
        OutputCodecSlot(Fnb_ocodecs) = encoder;
    codec->codec_id = id;
    ApplyFFOptions(FOptions, APending.OptionContext, &item.Options.Dict,
                   APending.OptionFlags | AV_OPT_FLAG_ENCODING_PARAM);
    ffapi::av_opt_set_dict2(codec, &item.Options.Dict, AV_OPT_SEARCH_CHILDREN);
    return item;
}

void TCustomFFmpeg::EndOutputStream(TStreamCodec& AItem, const TPendingStream& APending)
{
    ffapi::avcodec_parameters_from_context(AItem.st->codecpar, AItem.codec.get());
    ++Fnb_ocodecs;
    if (!APending.Language->empty())
        ffapi::av_dict_set(&AItem.st->metadata, "language", APending.Language->c_str(), 0);
}

void TCustomFFmpeg::new_video_stream(AVFormatContext* AContext, TFileStreams& AStreams)
{
    TPendingStream pending(*this, AVMEDIA_TYPE_VIDEO);
    TStreamCodec& item = AddOutputStream(AContext, AStreams, pending);
    AVCodecContext* codec = item.codec.get();
    if (item.stream_copy)
        codec->sample_aspect_ratio = item.st->sample_aspect_ratio =
            SampleAspect(Fframe_width, Fframe_height, Fframe_aspect_ratio);
    else
        ConfigureVideoEncoder(AContext, item);
    // After the options set by name, so that a "flags" option keeps them.
    if ((Fvideo_global_header & 1) ||
        (Fvideo_global_header == 0 && (AContext->oformat->flags & AVFMT_GLOBALHEADER)))
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Fvideo_global_header & 2)
        codec->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    EndOutputStream(item, pending);
}

void TCustomFFmpeg::ConfigureVideoEncoder(const AVFormatContext* AContext, TStreamCodec& AItem)
{
    AVCodecContext* codec = AItem.codec.get();
    const AVCodec* encoder = codec->codec;
    AVRational fps = Fframe_rate.num != 0 && Fframe_rate.den != 0 ? Fframe_rate : AVRational{25, 1};
    if (encoder && encoder->supported_framerates && !Fforce_fps)
        fps = encoder->supported_framerates[ffapi::av_find_nearest_q_idx(
            fps, encoder->supported_framerates)];
    codec->time_base = AVRational{fps.den, fps.num};
    codec->framerate = fps;
    codec->pix_fmt = static_cast<AVPixelFormat>(Fframe_pix_fmt);
    ChoosePixelFormat(codec, encoder, Fframe_pix_fmt >= 0 && Fframe_pix_fmt != Finput_pix_fmt);
    // Sides the encoder takes, the shape kept by the sample aspect.
    codec->width = Fframe_width;
    codec->height = Fframe_height;
    SidesEncoderTakes(codec->codec_id, codec->pix_fmt, codec->width, codec->height);
    codec->sample_aspect_ratio = AItem.st->sample_aspect_ratio =
        SampleAspect(codec->width, codec->height, Fframe_aspect_ratio);

    if (Fintra_only)
        codec->gop_size = 0;
    if (Fvideo_qscale != 0 || Fsame_quality) {
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = static_cast<int>(FF_QP2LAMBDA * Fvideo_qscale);
    }
    GiveMaximumRate(AContext, codec);
    if (!Fintra_matrix.empty())
        codec->intra_matrix = CopyMatrix(Fintra_matrix);
    if (!Finter_matrix.empty())
        codec->inter_matrix = CopyMatrix(Finter_matrix);
    if (!Fvideo_rc_override_string.empty())
        ParseRcOverride(Fvideo_rc_override_string, codec);
    if (codec->rc_initial_buffer_occupancy == 0)
        codec->rc_initial_buffer_occupancy = codec->rc_buffer_size * 3 / 4;
    codec->intra_dc_precision = Fintra_dc_precision - 8;
    if (Fdo_psnr)
        codec->flags |= AV_CODEC_FLAG_PSNR;
    if (Fdo_pass == 1)
        codec->flags |= AV_CODEC_FLAG_PASS1;
    else if (Fdo_pass == 2)
        codec->flags |= AV_CODEC_FLAG_PASS2;
}

void TCustomFFmpeg::new_audio_stream(AVFormatContext* AContext, TFileStreams& AStreams)
{
    TPendingStream pending(*this, AVMEDIA_TYPE_AUDIO);
    TStreamCodec& item = AddOutputStream(AContext, AStreams, pending);
    AVCodecContext* codec = item.codec.get();
    if (item.stream_copy) {
        SetChannels(codec, Fchannel_layout, Faudio_channels);
        codec->sample_rate = Faudio_sample_rate;
    } else {
        if (Faudio_qscale > -99999) {
            codec->flags |= AV_CODEC_FLAG_QSCALE;
            codec->global_quality = static_cast<int>(FF_QP2LAMBDA * Faudio_qscale);
        }
        SetChannels(codec, Fchannel_layout, Faudio_channels);
        ChooseChannelLayout(codec, codec->codec);
        codec->sample_fmt = static_cast<AVSampleFormat>(Faudio_sample_fmt);
        codec->sample_rate = Faudio_sample_rate;
        ChooseSampleFormat(codec, codec->codec);
        ChooseSampleRate(codec, codec->codec);
    }
    if (AContext->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The rate actually chosen: the encoder may not take the one asked for.
    codec->time_base = AVRational{1, codec->sample_rate > 0 ? codec->sample_rate : 1};
    EndOutputStream(item, pending);
}

void TCustomFFmpeg::new_subtitle_stream(AVFormatContext* AContext, TFileStreams& AStreams)
{
    TPendingStream pending(*this, AVMEDIA_TYPE_SUBTITLE);
    EndOutputStream(AddOutputStream(AContext, AStreams, pending), pending);
}

void TCustomFFmpeg::NewOutputStream(AVMediaType AType)
{
    if (Fnb_output_files <= 0)
        throw FFmpegException("At least one output file must be specified");
    TMediaFile& file = Foutput_files[Fnb_output_files - 1];
    if (!file.Context || !file.Streams)
        throw FFmpegException("At least one output file must be specified");
    switch (AType) {
    case AVMEDIA_TYPE_VIDEO:
        new_video_stream(file.Context, *file.Streams);
        break;
    case AVMEDIA_TYPE_AUDIO:
        new_audio_stream(file.Context, *file.Streams);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        new_subtitle_stream(file.Context, *file.Streams);
        break;
    default:
        throw FFmpegException("invalid codec_type");
    }
}

const AVCodec*& TCustomFFmpeg::OutputCodecSlot(int APosition)
{
    if (Foutput_codecs.size() <= static_cast<size_t>(APosition))
        Foutput_codecs.resize(APosition + 1);
    return Foutput_codecs[APosition];
}
