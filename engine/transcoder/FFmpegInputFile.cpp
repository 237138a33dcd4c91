// Opening the input files of a transcoder: the pending per-input state is
// consumed, the file is opened and probed, and every stream gets a decoder
// context of its own.

#include "engine/transcoder/FFmpeg.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/common/ChainedOgg.h"
#include "engine/common/ErrorCodes.h"
#include "engine/common/EstimatedDuration.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/PlayedStreamsStart.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/UprightPicture.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LibrarySet.h"
#include "engine/transcoder/PictureRate.h"
#include "platform/Format.h"

namespace {

// Width over height of a picture with the sample aspect ratio ASar.
float DisplayAspectRatio(int AWidth, int AHeight, AVRational ASar)
{
    // A sample aspect ratio with a zero numerator or denominator counts as unknown and becomes 0,
    // so it cannot divide by zero or give a zero ratio.
    const double r = ASar.num != 0 && ASar.den != 0 ? av_q2d(ASar) : 0;
    // The product is non-zero only when both sides are non-zero. For example, 720x576 with a
    // sample aspect of 16/15 gives 720*1.0667/576 = 1.333, and 1280x720 with no sample aspect
    // gives 1.778.
    if (AWidth * AHeight != 0)
        return static_cast<float>(r != 0 ? AWidth * r / AHeight
                                         : static_cast<double>(AWidth) / AHeight);
    // With no usable size, the result is the sample aspect itself, or 4:3 when that is unknown
    // too.
    return static_cast<float>(r != 0 ? r : 4.0 / 3.0);
}

// Sets a number in a dictionary.
void SetDictionaryInt(AVDictionary** ADict, const char* AName, int64_t AValue)
{
    // Flags 0 means an entry of the same name already in the dictionary is replaced.
    ffapi::av_dict_set_int(ADict, AName, AValue, 0);
}

// Consumes the per-input state when an opening ends, whether it succeeded or
// failed.
struct TConsumeInputState {
    // The transcoder whose per-input choices are cleared; OpenInputFile binds it with *this.
    TTranscoderState& S;
    // Runs on every return from OpenInputFile, the early false returns included, so the codec
    // names and the channel chosen for one input never carry over to the next.
    ~TConsumeInputState()
    {
        S.Fvideo_codec_name.clear();
        S.Faudio_codec_name.clear();
        S.Fsubtitle_codec_name.clear();
        // 0 means no channel; SetDemuxerOptions sets the "channel" option only when this is
        // non-zero.
        S.Fvideo_channel = 0;
    }
};

}  // namespace

// The library's interrupt callback: a non-zero result makes a waiting I/O call give up. It returns
// 1 when the job is broken, or when an opening-stop flag is present and set.
int TCustomFFmpeg::StopRequested(void* AOpaque)
{
    const auto* self = static_cast<const TCustomFFmpeg*>(AOpaque);
    // This may be null; then only FBroken can interrupt.
    const std::atomic<bool>* openingStop = self->FOpeningStop;
    return self->FBroken || (openingStop && *openingStop) ? 1 : 0;
}

// Checked before any library call, so a missing library ends with a readable last error rather
// than a failing call.
bool TCustomFFmpeg::LibrariesReady()
{
    if (LibrarySetLoaded(ConverterLibraries))
        return true;
    SetLastErr("LibAVFormat not loaded.");
    return false;
}

// The order of the steps matters: demuxer options and decoder names come before the open, probing
// comes before the durations and the seek, and the streams are built after the seek. Each false
// return leaves the last error set by the failing step, and the owner closes the context.
bool TCustomFFmpeg::OpenInputFile(const std::string& AFileName)
{
    if (!LibrariesReady())
        return false;
    // Shared, because the entered file keeps the opening record after this returns.
    auto opening = std::make_shared<TInputOpening>();
    opening->Format = ForcedInputFormat();
    // Declared before the first possible return, so its destructor clears the per-input choices on
    // each exit.
    TConsumeInputState consume{*this};
    SetDemuxerOptions(opening->Options.Dict);
    if (!FindNamedDecoders(*opening))
        return false;
    // The owner closes the context on every early return, until it is released once the file has
    // been entered.
    std::unique_ptr<AVFormatContext, TAVInputCloser> owner(OpenInputContext(AFileName, *opening));
    AVFormatContext* ctx = owner.get();
    if (!ctx || !SelectInputProgram(ctx, *opening) || !FindInputStreamInfo(ctx, AFileName))
        return false;
    // The progress total is the duration the prober shows.
    const AVIOInterruptCB interrupt{StopRequested, this};
    // Both measurements get the interrupt, so Stop also ends a slow duration scan.
    MeasureEstimatedDuration(ctx, opening->AVName, &interrupt);
    MeasureChainedOggDuration(ctx, opening->AVName, &interrupt);
    EndInputOpening(ctx);
    const int64_t timestamp = SeekToStartTime(ctx, AFileName, *opening);
    auto streams = std::make_shared<TFileStreams>();
    // One entry per stream, in index order, so Items[i] describes ctx->streams[i];
    // TakeInputParameters indexes Items by stream index.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        streams->Items.push_back(NewInputStream(ctx->streams[i]));
    TakeInputParameters(ctx, *streams, opening->AVName, &interrupt);

    // From where the sound and pictures start, as the outputs' times count.
    if (const int64_t played = PlayedStreamsDuration(ctx);
        played != AV_NOPTS_VALUE && played > FTotalOutputDuration)
        FTotalOutputDuration = played;
    // The new file's index is the input count read before the file is entered; it serves both the
    // offset table and the dump.
    const int index = Fnb_input_files;
    TMediaFile file{ctx, AFileName, InputIORelease(ctx), std::move(streams)};
    file.Opening = opening;
    EnterInputFile(std::move(file));
    // The owner is released only after the context has been handed to the entered file, so an
    // exception before this point still closes it.
    owner.release();
    // With copy_ts the user's offset is kept as it is. Otherwise the start timestamp is
    // subtracted: an offset of 0 and a start of 2,000,000 (2 s in AV_TIME_BASE units) give
    // -2,000,000, so the output begins near zero.
    Finput_files_ts_offset[index] = Fcopy_ts ? Finput_ts_offset : Finput_ts_offset - timestamp;
    // The trailing 0 tells the dump that this is an input; verbosity below 0 suppresses it.
    if (Fverbose >= 0)
        ffapi::av_dump_format(ctx, index, opening->AVName.c_str(), 0);
    return true;
}

// The asked format is consumed: it is cleared after a successful lookup, so it forces only this
// input. An unknown name throws and leaves it set.
const AVInputFormat* TCustomFFmpeg::ForcedInputFormat()
{
    if (Flast_asked_format.empty())
        return nullptr;
    const AVInputFormat* forced = ffapi::av_find_input_format(Flast_asked_format.c_str());
    if (!forced)
        throw FFmpegException(Format("Unknown input format: \"%s\"", Flast_asked_format.c_str()));
    Flast_asked_format.clear();
    return forced;
}

// The sample rate and the channel count are always set, while the remaining values are set only
// when the user gave one.
void TCustomFFmpeg::SetDemuxerOptions(AVDictionary*& AOptions)
{
    // What a raw or capture demuxer cannot learn from the file; others ignore it.
    SetDictionaryInt(&AOptions, "sample_rate", Faudio_sample_rate);
    SetDictionaryInt(&AOptions, "channels", Faudio_channels);
    // The frame rate is passed only as a complete fraction, so a {0,0} rate left by a cover
    // picture sets nothing.
    if (Fframe_rate.num != 0 && Fframe_rate.den != 0)
        ffapi::av_dict_set(&AOptions, "framerate",
                           Format("%d/%d", Fframe_rate.num, Fframe_rate.den).c_str(), 0);
    if (Fframe_width > 0 && Fframe_height > 0)
        ffapi::av_dict_set(&AOptions, "video_size",
                           Format("%dx%d", Fframe_width, Fframe_height).c_str(), 0);
    // A negative pixel format means none was chosen; a format without a name is skipped.
    if (Fframe_pix_fmt >= 0)
        if (const char* name =
                ffapi::av_get_pix_fmt_name(static_cast<AVPixelFormat>(Fframe_pix_fmt)))
            ffapi::av_dict_set(&AOptions, "pixel_format", name, 0);
    if (Fvideo_channel != 0)
        SetDictionaryInt(&AOptions, "channel", Fvideo_channel);
    if (!Fvideo_standard.empty())
        ffapi::av_dict_set(&AOptions, "standard", Fvideo_standard.c_str(), 0);
    // Asks the demuxer to loop once the option is set; demuxers that do not know the option ignore
    // it.
    if (Floop_input)
        SetDictionaryInt(&AOptions, "loop", 1);
    // The user's format options are added after the values above, filtered to decoding parameters.
    ApplyFFOptions(FOptions, ocFormat, &AOptions, AV_OPT_FLAG_DECODING_PARAM);
}

// Resolves the video, audio and subtitle codec names in turn. Evaluation stops at the first
// failure, so the later names are then not checked.
bool TCustomFFmpeg::FindNamedDecoders(TInputOpening& AOpening)
{
    if (!FindCodec(Fvideo_codec_name, AVMEDIA_TYPE_VIDEO, AOpening.VideoCodecId,
                   CodecStrictness(ocVideo), false) ||
        !FindCodec(Faudio_codec_name, AVMEDIA_TYPE_AUDIO, AOpening.AudioCodecId,
                   CodecStrictness(ocAudio), false) ||
        !FindCodec(Fsubtitle_codec_name, AVMEDIA_TYPE_SUBTITLE, AOpening.SubtitleCodecId,
                   CodecStrictness(ocSubtitle), false))
        return false;
    // The compatibility switch forces PGMYUV for video whatever name was resolved above.
    if (Fpgmyuv_compatibility_hack)
        AOpening.VideoCodecId = AV_CODEC_ID_PGMYUV;
    return true;
}

// Returns nullptr with the last error set when the name is too long or the open fails; otherwise
// it returns the open context.
AVFormatContext* TCustomFFmpeg::OpenInputContext(const std::string& AFileName,
                                                 TInputOpening& AOpening)
{
    // A name too long to hand over whole is refused, never cut.
    const std::optional<std::string> avName = ToAVFileName(AFileName);
    if (!avName) {
        SetLastErr(Format("%s: File name too long", AFileName.c_str()), AVERROR(ENAMETOOLONG));
        return nullptr;
    }
    // The converted name is kept in the opening record for the measurements and the dump that
    // follow.
    AOpening.AVName = *avName;
    AVFormatContext* ctx = nullptr;
    // A negative result is a library error code, which is turned into a message naming the file.
    if (const int ret = OpenDemuxer(AOpening, ctx); ret < 0) {
        SetLastErr(AVErrorMessage(AFileName, ret), ret);
        return nullptr;
    }
    return ctx;
}

// An allocation failure is thrown rather than returned, whereas a failed open returns its negative
// code.
int TCustomFFmpeg::OpenDemuxer(const TInputOpening& AOpening, AVFormatContext*& AContext)
{
    AContext = NewInputContext(AOpening);
    if (!AContext)
        throw FFmpegException("avformat_alloc_context failed", AVERROR(ENOMEM));
    // The opener frees the context when it fails, and takes what it used
    // from the options: it is given a copy.
    TAVDictionaryOwner given;
    // Copying keeps AOpening.Options whole for later use, and the owner frees whatever the opener
    // leaves in the copy.
    ffapi::av_dict_copy(&given.Dict, AOpening.Options.Dict, 0);
    // A demuxer that waits (for a stalled source, say) gives up on Stop.
    const AVIOInterruptCB interrupt{StopRequested, this};
    return OpenAVInput(&AContext, AOpening.AVName, AOpening.Format, &given.Dict, &interrupt);
}

// A program id of 0 means none was asked for. The id is consumed only when the program is found; a
// missing program fails the opening.
bool TCustomFFmpeg::SelectInputProgram(AVFormatContext* AContext, TInputOpening& AOpening)
{
    if (Fopt_programid == 0)
        return true;
    if (!SelectProgram(AContext, Fopt_programid)) {
        SetLastErr("Specified program id not found");
        return false;
    }
    AOpening.ProgramId = Fopt_programid;
    Fopt_programid = 0;
    return true;
}

bool TCustomFFmpeg::FindInputStreamInfo(AVFormatContext* AContext, const std::string& AFileName)
{
    // Picture sizes are checked before probing, so an oversized stream is refused before any
    // decoding work.
    if (const int err = CheckPictureSizes(AContext); err < 0) {
        SetLastErr(AVErrorMessage(AFileName, err), err);
        return false;
    }
    // Outside the codec lock: the library serialises the decoders whose
    // opening is not thread-safe itself, so files are probed side by side
    // and no task's codecs wait for a probe.
    if (FindStreamInfo(AContext) < 0 && Fverbose >= 0) {
        SetLastErr(AVErrorMessage(AFileName, AVERROR_NO_STREAM_PARAMETERS),
                   AVERROR_NO_STREAM_PARAMETERS);
        GetFFLogger().Log(this, llVerbose, FLastErrMsg);
        return false;
    }
    return true;
}

int64_t TCustomFFmpeg::SeekToStartTime(AVFormatContext* AContext, const std::string& AFileName,
                                       TInputOpening& AOpening)
{
    // The output's time line starts with the sound and the pictures, not with
    // a stream that starts before them and that no entry carries (subtitles).
    const int64_t timestamp = Fstart_time + PlayedStreamsStart(AContext);
    // The timestamp is always computed, because OpenInputFile uses it for the offset. The seek
    // happens only for a requested start, and 5,000,000 plus a played start of 1,000,000 seeks to
    // 6,000,000; the start time is then consumed.
    if (Fstart_time != 0) {
        AOpening.Seek = true;
        AOpening.SeekTimestamp = timestamp;
        SeekInputStart(AContext, AFileName, timestamp);
        Fstart_time = 0;
    }
    return timestamp;
}

std::unique_ptr<TStreamCodec> TCustomFFmpeg::NewInputStream(AVStream* AStream)
{
    const AVCodecParameters* par = AStream->codecpar;
    auto item = std::make_unique<TStreamCodec>();
    item->st = AStream;
    NoteNamedDecoder(par->codec_type);

    // Without a codec the context holds no decoder state while the task
    // waits: the decoder is chosen and its options applied when it opens.
    item->codec.reset(ffapi::avcodec_alloc_context3(nullptr));
    // Either failure, allocation or parameter copy, is reported as an allocation failure.
    if (!item->codec || ffapi::avcodec_parameters_to_context(item->codec.get(), par) < 0)
        throw FFmpegException("avcodec_alloc_context failed", AVERROR(ENOMEM));
    AVCodecContext* codec = item->codec.get();
    codec->thread_count = Fthread_count;
    // Lets the decoder read packet timestamps in the stream's own time base.
    codec->pkt_timebase = AStream->time_base;
    // Only video and audio streams get user decoder options; subtitles and other kinds get none.
    if (par->codec_type == AVMEDIA_TYPE_VIDEO || par->codec_type == AVMEDIA_TYPE_AUDIO) {
        const bool video = par->codec_type == AVMEDIA_TYPE_VIDEO;
        ApplyFFOptions(FOptions, video ? ocVideo : ocAudio, &item->Options.Dict,
                       (video ? AV_OPT_FLAG_VIDEO_PARAM : AV_OPT_FLAG_AUDIO_PARAM) |
                           AV_OPT_FLAG_DECODING_PARAM);
        // Options the context recognises, its children included, are taken out of the dictionary;
        // any left stay in the item's dictionary.
        ffapi::av_opt_set_dict2(codec, &item->Options.Dict, AV_OPT_SEARCH_CHILDREN);
    }
    LimitPictureSize(codec);
    if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        StatePictureGeometry(*item);
    DiscardDisabledKind(AStream);
    return item;
}

// Keeps one Finput_codecs position for every non-data stream, in stream order. A type outside the
// known media types throws.
void TCustomFFmpeg::NoteNamedDecoder(AVMediaType AType)
{
    const std::string* name = nullptr;
    switch (AType) {
    case AVMEDIA_TYPE_VIDEO:
        name = &Fvideo_codec_name;
        break;
    case AVMEDIA_TYPE_AUDIO:
        name = &Faudio_codec_name;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        name = &Fsubtitle_codec_name;
        break;
    case AVMEDIA_TYPE_DATA:
    case AVMEDIA_TYPE_ATTACHMENT:
    case AVMEDIA_TYPE_UNKNOWN:
        break;
    default:
        throw FFmpegException("invalid codec_type");
    }
    // One position per stream except data streams.
    if (AType == AVMEDIA_TYPE_DATA)
        return;
    // Grows by exactly one slot when the next position is past the end.
    if (Finput_codecs.size() <= static_cast<size_t>(Fnb_icodecs))
        Finput_codecs.resize(Fnb_icodecs + 1);
    // nullptr where no name was given for this kind or the library knows no decoder by that name.
    Finput_codecs[Fnb_icodecs++] =
        name && !name->empty() ? ffapi::avcodec_find_decoder_by_name(name->c_str()) : nullptr;
}

void TCustomFFmpeg::DiscardDisabledKind(AVStream* AStream) const
{
    switch (AStream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // A video stream without a positive width and height is dropped entirely, like disabled
        // video; otherwise the user's discard level, if any, applies.
        if (Fvideo_disable || AStream->codecpar->width <= 0 || AStream->codecpar->height <= 0)
            AStream->discard = AVDISCARD_ALL;
        else if (Fvideo_discard != 0)
            AStream->discard = static_cast<AVDiscard>(Fvideo_discard);
        break;
    case AVMEDIA_TYPE_AUDIO:
        if (Faudio_disable)
            AStream->discard = AVDISCARD_ALL;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        if (Fsubtitle_disable)
            AStream->discard = AVDISCARD_ALL;
        break;
    default:
        break;
    }
}

// Prefers the library's best stream when it is not discarded, and otherwise the first stream of
// the type that is not discarded; for example, best stream 2 discarded and stream 4 used gives 4.
// Returns -1 when there is none.
int TCustomFFmpeg::ConvertedStream(const AVFormatContext* AContext, AVMediaType AType)
{
    const auto used = [AContext](int AIndex) {
        return AContext->streams[AIndex]->discard != AVDISCARD_ALL;
    };
    const int best = ffapi::av_find_best_stream(const_cast<AVFormatContext*>(AContext), AType, -1,
                                                -1, nullptr, 0);
    if (best >= 0 && used(best))
        return best;
    for (unsigned i = 0; i < AContext->nb_streams; ++i)
        if (AContext->streams[i]->codecpar->codec_type == AType && used(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

void TCustomFFmpeg::TakeInputParameters(AVFormatContext* AContext, const TFileStreams& AStreams,
                                        const std::string& AAVName,
                                        const AVIOInterruptCB* AInterrupt)
{
    if (const int video = ConvertedStream(AContext, AVMEDIA_TYPE_VIDEO); video >= 0) {
        const TStreamCodec& item = *AStreams.Items[video];
        // A picture attached to the file (a cover) has no rate of its own.
        const bool still = (item.st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        TakePictureParameters(item,
                              still ? AVRational{0, 0}
                                    : StreamPictureRate(AContext, item.st, AAVName, AInterrupt));
    }
    if (const int audio = ConvertedStream(AContext, AVMEDIA_TYPE_AUDIO); audio >= 0) {
        const AVCodecContext* codec = AStreams.Items[audio]->codec.get();
        // The channel mask is kept only for the native channel order; any other order stores 0.
        Fchannel_layout = codec->ch_layout.order == AV_CHANNEL_ORDER_NATIVE
                              ? static_cast<int64_t>(codec->ch_layout.u.mask)
                              : 0;
        Faudio_channels = codec->ch_layout.nb_channels;
        Faudio_sample_rate = codec->sample_rate;
        Faudio_sample_fmt = codec->sample_fmt;
    }
}

// States the decoded geometry of a video stream after its display turn; a pixel format the stream
// does not give is assumed to be YUV420P.
void TCustomFFmpeg::StatePictureGeometry(TStreamCodec& AItem)
{
    const AVStream* stream = AItem.st;
    AVCodecContext* codec = AItem.codec.get();
    if (codec->pix_fmt == AV_PIX_FMT_NONE)
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
    const TDisplayTurn turn = StreamDisplayTurn(stream);
    // An unusable turn is only warned about, and the geometry is still computed.
    if (!turn.Usable)
        GetFFLogger().Log(this, llWarning,
                          UnusedDisplayTurnText(turn, Fnb_input_files, stream->index));
    TPictureGeometry decoded;
    // lowres halves the size per step: width 1920 at lowres 1 gives 960.
    decoded.Width = codec->width >> codec->lowres;
    decoded.Height = codec->height >> codec->lowres;
    // The stream's sample aspect wins over the codec's when its numerator is non-zero.
    decoded.SampleAspect = stream->sample_aspect_ratio.num != 0 ? stream->sample_aspect_ratio
                                                                : codec->sample_aspect_ratio;
    decoded.PixFmt = codec->pix_fmt;
    // The pictures are stood upright before anything else sees them.
    AItem.Turn = turn.Turn();
    AItem.Picture = UprightGeometry(decoded, AItem.Turn);
}

// Copies the upright geometry and the rate into the transcoder's frame settings, which
// SetDemuxerOptions passes to the next raw input.
void TCustomFFmpeg::TakePictureParameters(const TStreamCodec& AItem, AVRational ARate)
{
    const TPictureGeometry& picture = AItem.Picture;
    Fframe_width = picture.Width;
    Fframe_height = picture.Height;
    Fframe_aspect_ratio = DisplayAspectRatio(picture.Width, picture.Height, picture.SampleAspect);
    Fframe_pix_fmt = picture.PixFmt;
    Finput_pix_fmt = Fframe_pix_fmt;
    Fframe_rate = ARate;
}

void TCustomFFmpeg::check_audio_video_sub_inputs(bool& AHasVideo, bool& AHasAudio,
                                                 bool AFirstFileOnly, bool& AHasSubtitle) const
{
    AHasVideo = AHasAudio = AHasSubtitle = false;
    // min keeps the count at 0 when no file is open.
    const int count = AFirstFileOnly ? std::min(Fnb_input_files, 1) : Fnb_input_files;
    for (int i = 0; i < count; ++i) {
        const AVFormatContext* ctx = Finput_files[i].Context;
        if (!ctx)
            continue;
        for (unsigned j = 0; j < ctx->nb_streams; ++j) {
            // Discarded streams do not count, so a disabled kind reports false.
            if (ctx->streams[j]->discard == AVDISCARD_ALL)
                continue;
            switch (ctx->streams[j]->codecpar->codec_type) {
            case AVMEDIA_TYPE_VIDEO:
                AHasVideo = true;
                break;
            case AVMEDIA_TYPE_AUDIO:
                AHasAudio = true;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                AHasSubtitle = true;
                break;
            case AVMEDIA_TYPE_UNKNOWN:
            case AVMEDIA_TYPE_DATA:
            case AVMEDIA_TYPE_ATTACHMENT:
                break;
            default:
                // Any media type outside the known set is thrown as an error rather than ignored.
                throw FFmpegException("invalid codec_type of input file");
            }
        }
    }
}

TFileStreams& TCustomFFmpeg::InputStreams(int AFileIndex)
{
    // Refuses indexes outside the open files and files without a stream table.
    if (AFileIndex < 0 || AFileIndex >= Fnb_input_files || !Finput_files[AFileIndex].Streams)
        throw FFmpegException(Format("Invalid input file index %d", AFileIndex));
    return *Finput_files[AFileIndex].Streams;
}

void TCustomFFmpeg::SeekInputStart(AVFormatContext* AContext, const std::string& AFileName,
                                   int64_t ATimestamp)
{
    // Stream -1 means ATimestamp is in AV_TIME_BASE units, and BACKWARD lands at or before it. A
    // failed seek is only logged, so opening continues from where the file is; 6,000,000 is
    // printed as 6.000.
    if (ffapi::av_seek_frame(AContext, -1, ATimestamp, AVSEEK_FLAG_BACKWARD) < 0 && Fverbose > 0)
        GetFFLogger().Log(this, llVerbose,
                          Format("%s: could not seek to position %0.3f", AFileName.c_str(),
                                 static_cast<double>(ATimestamp) / AV_TIME_BASE));
}
