// Opening the output files of a transcoder: the container format, the
// streams, metadata and muxer settings come from the pending state. The file
// on disk is left alone until the job starts (OpenOutputIO), so that a task
// that never runs destroys nothing.

#include "engine/transcoder/FFmpeg.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "engine/common/ErrorCodes.h"
#include "engine/common/MyUtils.h"
#include "engine/common/PlayedStreamsStart.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Format.h"

namespace {

// "creation_time" as muxers read it, from seconds since 1970.
std::string CreationTime(int64_t ASeconds)
{
    // gmtime_r gives UTC, which matches the trailing Z, and the fraction is always zeros. Example:
    // 0 gives "1970-01-01T00:00:00.000000Z"; the 27 characters fit in the 32-byte buffer.
    const std::time_t t = static_cast<std::time_t>(ASeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &tm);
    return text;
}

}  // namespace

// Returns the new output count, or -1 with the last error set. Nothing is written to disk here;
// OpenOutputIO opens the file later for a given index.
int TCustomFFmpeg::OpenOutputFile(const std::string& AFileName, bool AJoin)
{
    if (!LibrariesReady())
        return -1;
    // Join mode gives every input an entry of its own.
    const bool join = AJoin && Fnb_input_files > 1;
    if (!OutputFileAllowed(AFileName, join))
        return -1;
    // Filtering is enabled whenever a video filter string is pending.
    FEnableFilter = !Fvfilters.empty();
    const std::optional<std::string> avName = OutputAVName(AFileName);
    if (!avName)
        return -1;
    const AVOutputFormat* format = OutputFormatFor(AFileName, *avName);
    if (!format)
        return -1;
    // Through the muxer, so that its private options (mux rate, preload)
    // exist on the context.
    AVFormatContext* raw = nullptr;
    // A failed allocation is thrown as ENOMEM instead of returned as -1.
    if (ffapi::avformat_alloc_output_context2(&raw, format, nullptr, avName->c_str()) < 0 || !raw)
        throw FFmpegException("avformat_alloc_context failed", AVERROR(ENOMEM));
    // ctx frees the context on every early return below, until the entry takes it over.
    TFormatContextPtr ctx(raw);
    // Cleared only once a context exists, so a failed format lookup keeps the requested format for
    // the next attempt. A successful open makes the next output guess its format from its name
    // again.
    Flast_asked_format.clear();
    auto streams = std::make_shared<TFileStreams>();
    if (!AddOutputStreams(ctx.get(), *streams, AJoin))
        return -1;
    SetOutputMetadata(ctx.get());
    // A format that needs a number pattern in its name fails with EDOM when
    // av_filename_number_test finds none.
    if ((format->flags & AVFMT_NEEDNUMBER) && ffapi::av_filename_number_test(ctx->url) == 0) {
        SetLastErr(AVErrorMessage(FromAVFileName(ctx->url), AVERROR(EDOM)), AVERROR(EDOM));
        return -1;
    }
    SetMuxerOptions(ctx.get(), *streams);

    // The name stays empty until the file is opened: clean-up removes an
    // empty output by it, and an existing file is not ours before then.
    TMediaFile entry{ctx.get(), std::string(), {}, streams};
    EnterOutputFile(std::move(entry));
    // Released only after EnterOutputFile returns, so the context is still freed if that call
    // throws.
    ctx.release();
    if (join)
        EnterJoinEntries();
    // In join mode this count includes the extra entries, one per input.
    return Fnb_output_files;
}

bool TCustomFFmpeg::OutputFileAllowed(const std::string& AFileName, bool AJoin)
{
    // The join has to be the first output and needs room for every input.
    if (FJoinMode || (AJoin && Fnb_output_files > 0)) {
        SetLastErr("Cannot join more than one output file.");
        return false;
    }
    // Example: with FMaxFiles 20 and 19 outputs, a plain output fits, but a join of 3 inputs needs
    // 3 free slots.
    if (Fnb_output_files + (AJoin ? Fnb_input_files : 1) > FMaxFiles) {
        SetLastErr(Format("max output files %d reached", FMaxFiles));
        return false;
    }
    // A first check by name; OpenOutputIO repeats it when the file is actually opened.
    for (int i = 0; i < Fnb_input_files; ++i)
        if (SameFile(AFileName, Finput_files[i].FileName)) {
            SetLastErr(AVErrorMessage(AFileName, AVERROR_OUTPUT_IS_INPUT), AVERROR_OUTPUT_IS_INPUT);
            return false;
        }
    return true;
}

std::optional<std::string> TCustomFFmpeg::OutputAVName(const std::string& AFileName)
{
    std::optional<std::string> avName = ToAVFileName(AFileName);
    if (!avName) {
        SetLastErr(Format("%s: File name too long", AFileName.c_str()), AVERROR(ENAMETOOLONG));
        return std::nullopt;
    }
    // A pipe or a device would hold the worker in open() or write(); a name
    // longer than its folder takes would fail only once the work is done.
    if (IsLocalAVName(*avName)) {
        // The name check runs only when the kind check returns 0, so the first negative code is
        // the one reported.
        int err = CheckOutputKind(AFileName);
        if (err == 0)
            err = CheckOutputName(AFileName);
        if (err < 0) {
            SetLastErr(WriteErrorMessage(AFileName, err), err);
            return std::nullopt;
        }
    }
    return avName;
}

const AVOutputFormat* TCustomFFmpeg::OutputFormatFor(const std::string& AFileName,
                                                     const std::string& AAVName)
{
    // A requested format beats guessing from the name, and a failed request does not fall back to
    // the guess.
    if (!Flast_asked_format.empty()) {
        const AVOutputFormat* format =
            ffapi::av_guess_format(Flast_asked_format.c_str(), nullptr, nullptr);
        if (!format)
            SetLastErr(Format("Requested output format '%s' is not a suitable output format",
                              Flast_asked_format.c_str()));
        return format;
    }
    const AVOutputFormat* format = ffapi::av_guess_format(nullptr, AAVName.c_str(), nullptr);
    if (!format)
        SetLastErr(Format("Unable to find a suitable output format for '%s'", AFileName.c_str()));
    return format;
}

bool TCustomFFmpeg::AddOutputStreams(AVFormatContext* AContext, TFileStreams& AStreams, bool AJoin)
{
    bool useVideo = false;
    bool useAudio = false;
    bool useSubtitle = false;
    if (!ChooseOutputKinds(AContext->oformat, AJoin, useVideo, useAudio, useSubtitle))
        return false;
    struct TStep {
        bool Wanted;
        // A pointer to member, called through this->* in the loop below.
        void (TCustomFFmpeg::*Create)(AVFormatContext*, TFileStreams&);
        const char* Name;
    };
    const TStep steps[] = {
        {useVideo, &TCustomFFmpeg::new_video_stream, "new_video_stream"},
        {useAudio, &TCustomFFmpeg::new_audio_stream, "new_audio_stream"},
        {useSubtitle, &TCustomFFmpeg::new_subtitle_stream, "new_subtitle_stream"},
    };
    // Streams are created in the order video, audio, subtitle. The first failure records its
    // message and code and stops, and later kinds are not created.
    for (const TStep& step : steps) {
        if (!step.Wanted)
            continue;
        try {
            (this->*step.Create)(AContext, AStreams);
        } catch (const std::exception& e) {
            SetLastErr(Format("%s fail: %s", step.Name, e.what()), FailureCode(e));
            return false;
        }
    }
    return true;
}

bool TCustomFFmpeg::ChooseOutputKinds(const AVOutputFormat* AFormat, bool AJoin, bool& AVideo,
                                      bool& AAudio, bool& ASubtitle)
{
    // A kind is wanted if the format has a default codec for it, if stream copy is on, or if a
    // codec name is pending.
    AVideo = AFormat->video_codec != AV_CODEC_ID_NONE || Fvideo_stream_copy ||
             !Fvideo_codec_name.empty();
    AAudio = AFormat->audio_codec != AV_CODEC_ID_NONE || Faudio_stream_copy ||
             !Faudio_codec_name.empty();
    ASubtitle = AFormat->subtitle_codec != AV_CODEC_ID_NONE || Fsubtitle_stream_copy ||
                !Fsubtitle_codec_name.empty();
    // With inputs open, a kind also needs an input stream of that kind; with none, the format and
    // settings alone decide.
    if (Fnb_input_files > 0) {
        bool hasVideo = false;
        bool hasAudio = false;
        bool hasSubtitle = false;
        try {
            check_audio_video_sub_inputs(hasVideo, hasAudio, AJoin, hasSubtitle);
        } catch (const std::exception& e) {
            SetLastErr(Format("check_audio_video_sub_inputs fail: %s", e.what()), FailureCode(e));
            return false;
        }
        AVideo = AVideo && hasVideo;
        AAudio = AAudio && hasAudio;
        ASubtitle = ASubtitle && hasSubtitle;
    }
    AVideo = AVideo && !Fvideo_disable;
    AAudio = AAudio && !Faudio_disable;
    ASubtitle = ASubtitle && !Fsubtitle_disable;
    // Only when subtitles would use the format's default encoder. The result may drop them, or it
    // stores the encoder name in Fsubtitle_codec_name, where it stays for later outputs.
    if (ASubtitle && !Fsubtitle_stream_copy && Fsubtitle_codec_name.empty()) {
        const AVCodec* encoder = DefaultSubtitleEncoder(AFormat, AJoin);
        ASubtitle = encoder != nullptr;
        if (encoder)
            Fsubtitle_codec_name = encoder->name;
    }
    return true;
}

void TCustomFFmpeg::SetOutputMetadata(AVFormatContext* AContext)
{
    // A zero timestamp means no creation time is written.
    if (Frecording_timestamp != 0)
        ffapi::av_dict_set(&AContext->metadata, "creation_time",
                           CreationTime(Frecording_timestamp).c_str(), 0);
    // For a key given twice the value given first is kept.
    for (const auto& [key, value] : Fmetadata)
        ffapi::av_dict_set(&AContext->metadata, key.c_str(), value.c_str(), AV_DICT_DONT_OVERWRITE);
    // Pending metadata is used up by this output and does not reach the next one.
    Fmetadata.clear();
}

void TCustomFFmpeg::SetMuxerOptions(AVFormatContext* AContext, TFileStreams& AStreams)
{
    // A setting the muxer does not have is left out.
    ffapi::av_opt_set_int(AContext, "preload", static_cast<int64_t>(double(Fmux_preload) * 1000000),
                          AV_OPT_SEARCH_CHILDREN);
    // Seconds to microseconds: a max delay of 0.7 gives 700000.
    AContext->max_delay = static_cast<int>(double(Fmux_max_delay) * 1000000);
    ffapi::av_opt_set_int(AContext, "loop", Floop_output, AV_OPT_SEARCH_CHILDREN);
    AContext->flags |= AVFMT_FLAG_NONBLOCK;
    // av_opt_set_dict2 removes the entries it consumes, so anything left in AStreams.Options.Dict
    // was not taken by the muxer.
    ApplyFFOptions(FOptions, ocFormat, &AStreams.Options.Dict, AV_OPT_FLAG_ENCODING_PARAM);
    ffapi::av_opt_set_dict2(AContext, &AStreams.Options.Dict, AV_OPT_SEARCH_CHILDREN);
    // The stream id map, like the metadata, applies to this output only.
    Fstreamid_map.clear();
}

void TCustomFFmpeg::EnterJoinEntries()
{
    FJoinMode = true;
    int64_t total = 0;
    // Inputs with an unknown or non-positive duration add nothing. If none has one, the total
    // becomes -1.
    for (int i = 0; i < Fnb_input_files; ++i) {
        const AVFormatContext* input = Finput_files[i].Context;
        const int64_t played = input ? PlayedStreamsDuration(input) : AV_NOPTS_VALUE;
        if (played != AV_NOPTS_VALUE && played > 0)
            total += played;
    }
    FTotalOutputDuration = total != 0 ? total : -1;
    // `first` is the entry just entered by OpenOutputFile. Each further input gets an entry that
    // shares its context and streams.
    const TMediaFile& first = Foutput_files[Fnb_output_files - 1];
    for (int i = 1; i < Fnb_input_files; ++i)
        EnterOutputFile(TMediaFile{first.Context, std::string(), {}, first.Streams});
}

const AVCodec* TCustomFFmpeg::DefaultSubtitleEncoder(const AVOutputFormat* AFormat,
                                                     bool AFirstFileOnly)
{
    const AVCodecParameters* input = nullptr;
    // In a join only the first input's subtitle stream is considered.
    const int files = AFirstFileOnly ? std::min(1, Fnb_input_files) : Fnb_input_files;
    for (int i = 0; i < files && !input; ++i)
        if (const AVFormatContext* ctx = Finput_files[i].Context)
            for (unsigned j = 0; j < ctx->nb_streams && !input; ++j)
                if (ctx->streams[j]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                    input = ctx->streams[j]->codecpar;
    const AVCodec* encoder = ffapi::avcodec_find_encoder(AFormat->subtitle_codec);
    // With no input subtitle, the format's default encoder is returned, which may be null.
    if (!input)
        return encoder;
    // Text and bitmap subtitles do not convert into each other.
    constexpr int kinds = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
    const AVCodecDescriptor* from = ffapi::avcodec_descriptor_get(input->codec_id);
    const AVCodecDescriptor* to = encoder ? ffapi::avcodec_descriptor_get(encoder->id) : nullptr;
    // The encoder is kept only if both sides are text or both are bitmap. A text input against a
    // bitmap default gives 0, so the track is dropped.
    if (from && to && (from->props & to->props & kinds) != 0)
        return encoder;
    const AVCodecDescriptor* wanted = ffapi::avcodec_descriptor_get(AFormat->subtitle_codec);
    GetFFLogger().Log(this, llInfo,
                      Format("The subtitle track is left out: %s cannot take %s subtitles into %s",
                             AFormat->name, from ? from->name : "these",
                             wanted ? wanted->name : "its subtitle codec"));
    return nullptr;
}

int TCustomFFmpeg::OpenOutputIO(int AIndex)
{
    // A bad index throws rather than returning an error code.
    if (AIndex < 0 || AIndex >= Fnb_output_files || !Foutput_files[AIndex].Context)
        throw FFmpegException(Format("Invalid output file index %d", AIndex));
    TMediaFile& file = Foutput_files[AIndex];
    AVFormatContext* ctx = file.Context;
    // A format that needs no file, or an output whose I/O is already open, needs nothing more, so
    // a repeated call returns 0.
    if ((ctx->oformat->flags & AVFMT_NOFILE) || ctx->pb)
        return 0;
    const std::string fileName = FromAVFileName(ctx->url);
    // The inputs are open by now; one of them is never overwritten.
    for (int i = 0; i < Fnb_input_files; ++i)
        if (SameFile(fileName, Finput_files[i].FileName)) {
            SetLastErr(AVErrorMessage(fileName, AVERROR_OUTPUT_IS_INPUT), AVERROR_OUTPUT_IS_INPUT);
            return AVERROR_OUTPUT_IS_INPUT;
        }
    // The callback is optional; a non-empty answer refuses the file with EINVAL.
    if (OnCheckOutput) {
        const std::string refusal = OnCheckOutput(fileName);
        if (!refusal.empty()) {
            SetLastErr(refusal);
            return AVERROR(EINVAL);
        }
    }
    // Local names are written through file.Replacement, and other names are opened with
    // AVIO_FLAG_WRITE.
    const int ret = IsLocalAVName(ctx->url)
                        ? OpenOutputReplacement(fileName, &ctx->pb, file.Replacement)
                        : OpenAVOutput(&ctx->pb, ctx->url, AVIO_FLAG_WRITE);
    if (ret < 0) {
        // The system's own words, as a failed write gives them.
        SetLastErr(WriteErrorMessage(fileName, ret), ret);
        return ret;
    }
    // Set only after a successful open, because clean-up finds the output by this name.
    file.FileName = fileName;
    // A muxer that reads its output again by name (mov's faststart) reads
    // the file it writes.
    const std::optional<std::string> written =
        file.Replacement.Held ? ToAVFileName(file.Replacement.OpenName()) : std::nullopt;
    // If av_strdup returns null, the old url is kept.
    if (char* url = written ? ffapi::av_strdup(written->c_str()) : nullptr) {
        ffapi::av_freep(&ctx->url);
        ctx->url = url;
    }
    return 0;
}

TFileStreams& TCustomFFmpeg::OutputStreams(int AFileIndex)
{
    // Also throws when the entry has no streams, so the returned reference is never to a null
    // pointer.
    if (AFileIndex < 0 || AFileIndex >= Fnb_output_files || !Foutput_files[AFileIndex].Streams)
        throw FFmpegException(Format("Invalid output file index %d", AFileIndex));
    return *Foutput_files[AFileIndex].Streams;
}
