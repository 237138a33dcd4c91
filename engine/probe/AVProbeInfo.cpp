// The prober's file and stream information: opening or binding a context and
// copying what it holds, then serving every query from that copy.

#include <cctype>
#include <cstdlib>

#include "engine/common/ChainedOgg.h"
#include "engine/common/ErrorCodes.h"
#include "engine/common/EstimatedDuration.h"
#include "engine/common/MyUtils.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LibrarySet.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// The leading integer of a tag such as "2009-05-01" or "3/12"; 0 without one,
// as the old context fields read when a file had no such value.
int LeadingInteger(const std::string& AText)
{
    // Only spaces are skipped; a tab or any other leading character leaves p on it, and the result
    // is 0.
    const char* p = AText.c_str();
    while (*p == ' ')
        ++p;
    const auto digit = [](char AChar) {
        return std::isdigit(static_cast<unsigned char>(AChar)) != 0;
    };
    // A sign counts only when a digit follows it, so "-" or "+x" give 0 while "-7" gives -7.
    // strtol then stops at the first non-digit, so "2009-05-01" gives 2009 and "3/12" gives 3.
    if (!digit(*p) && !((*p == '-' || *p == '+') && digit(p[1])))
        return 0;
    const long v = std::strtol(p, nullptr, 10);
    // A value outside int's range gives 0 rather than a cut-off number, e.g. "99999999999" where
    // long is 64 bits wide.
    return (v > INT32_MAX || v < INT32_MIN) ? 0 : static_cast<int>(v);
}

// The "creation_time" tag in seconds since 1970, 0 when missing or unreadable.
int64_t CreationTime(const AVDictionary* AMetadata)
{
    // av_parse_time with a zero duration flag reads the value as a date and gives microseconds
    // since 1970.
    const AVDictionaryEntry* e = ffapi::av_dict_get(AMetadata, "creation_time", nullptr, 0);
    int64_t us = 0;
    // A missing tag and an unreadable value both give 0, which cannot be told apart from a time of
    // exactly 1970.
    if (!e || ffapi::av_parse_time(&us, e->value, 0) < 0)
        return 0;
    // Whole seconds, truncated toward zero.
    return us / 1000000;
}

// Example: 180000 in a 1/90000 time base gives 2000000 microseconds.
int64_t RescaleToMicroseconds(int64_t AValue, AVRational ATimeBase)
{
    return ffapi::av_rescale_q(AValue, ATimeBase, AVRational{1, 1000000});
}

}  // namespace

// With no file bound yet, this sets every count and first index to -1 and empties the copied
// information. Called from a constructor, it runs this class's own UpdateFileInfo even inside a
// derived object.
TCustomAVProbe::TCustomAVProbe()
{
    UpdateFileInfo();
}

TCustomAVProbe::~TCustomAVProbe()
{
    // The qualified call runs the base reset. By now a derived object's own part is already
    // destroyed, so its override could not run here anyway.
    TCustomAVProbe::CloseFile();
}

void TCustomAVProbe::RequireLibraries()
{
    static constexpr struct {
        TLibrary Lib;
        const char* Message;
    } RequiredLibraries[] = {
        {avCodec, "LibAVCodec not loaded."},
        {avFormat, "LibAVFormat not loaded."},
        {avUtil, "LibAVUtil not loaded."},
        {swScale, "LibSwScale not loaded."},
    };
    // The four libraries are checked in order, and the first missing one throws. So LoadFile and
    // SetFileHandle throw rather than return false when a library is absent.
    for (const auto& r : RequiredLibraries)
        if (!GlobalFFmpegLoader().Loaded(r.Lib))
            throw Exception(r.Message);
}

bool TCustomAVProbe::AVLibLoaded()
{
    return LibrarySetLoaded(ProberLibraries);
}

bool TCustomAVProbe::LoadAVLib(const std::string& APath)
{
    const std::optional<std::string> error = LoadLibrarySet(ProberLibraries, APath);
    // The set's loader gives an error text, not an AV error code, so the code is set to 0.
    if (error) {
        FLastErrMsg = *error;
        FLastErrCode = 0;
    }
    return !error;
}

void TCustomAVProbe::UnloadAVLib()
{
    UnloadLibrarySet(ProberLibraries);
}

// Every report, even a debug or info line, replaces the last message and code. The last error
// therefore reflects the most recent report of any level.
void TCustomAVProbe::ReportError(int AAVLevel, const std::string& AMsg, int ACode)
{
    GetFFLogger().Log(this, AVLevelToLogLevel(AAVLevel), AMsg);
    FLastErrMsg = AMsg;
    FLastErrCode = ACode;
}

bool TCustomAVProbe::LoadFile(const std::string& AFileName, const std::string& AFormatName)
{
    // A missing library throws before the current file is touched.
    RequireLibraries();
    // Any file already open is closed first, so every failure below leaves the probe with no file.
    CloseFile();

    const AVInputFormat* format = nullptr;
    // An empty name leaves the format to the opener's own probing.
    if (!AFormatName.empty()) {
        format = ffapi::av_find_input_format(AFormatName.c_str());
        if (!format) {
            // This error is recorded without going through the logger.
            FLastErrMsg = Format("Unknown input format: %s", AFormatName.c_str());
            FLastErrCode = AVERROR_DEMUXER_NOT_FOUND;
            return false;
        }
    }

    // A name too long to hand over whole is refused, never cut.
    const std::optional<std::string> avName = ToAVFileName(AFileName);
    // ret is preset for the two early failures: ENAMETOOLONG when the name could not be converted,
    // ENOMEM when the context could not be allocated.
    AVFormatContext* context = avName ? ffapi::avformat_alloc_context() : nullptr;
    int ret = !avName ? AVERROR(ENAMETOOLONG) : AVERROR(ENOMEM);
    // The context keeps it: seeking and decoding stop too.
    const AVIOInterruptCB interrupt{StopAsked, this};
    if (context) {
        context->flags |= AVFMT_FLAG_NONBLOCK;
        // On failure the opener frees the context.
        ret = OpenAVInput(&context, *avName, format, nullptr, &interrupt);
    }
    // The context is not stored yet on this path, so CloseFile only resets the state.
    if (ret < 0) {
        ReportError(AV_LOG_ERROR, AVErrorMessage(AFileName, ret), ret);
        CloseFile();
        return false;
    }
    // The owned pointer frees the context later, while FFileHandle is the plain alias that every
    // query reads.
    FOwnedHandle.reset(context);
    FFileHandle = context;

    // Picture sizes are checked before stream information is searched. On failure CloseFile frees
    // the context now owned.
    if (const int err = CheckPictureSizes(context); err < 0) {
        ReportError(AV_LOG_ERROR, AVErrorMessage(AFileName, err), err);
        CloseFile();
        return false;
    }
    // The return value of the search is dropped; a fixed code is recorded, without logging.
    if (FindStreamInfo(context) < 0) {
        FLastErrMsg = AVErrorMessage(AFileName, AVERROR_NO_STREAM_PARAMETERS);
        FLastErrCode = AVERROR_NO_STREAM_PARAMETERS;
        CloseFile();
        return false;
    }
    // Both measurements run before EndInputOpening and UpdateFileInfo, so the durations copied
    // below include what they measured.
    MeasureEstimatedDuration(context, *avName, &interrupt);
    MeasureChainedOggDuration(context, *avName, &interrupt);
    // Ends the opening phase, as the decoding side also does after each bounded seek or decode.
    EndInputOpening(context);
    UpdateFileInfo();
    // Set only on success, after UpdateFileInfo, because CloseFile clears it.
    FForceFormat = AFormatName;
    return true;
}

int TCustomAVProbe::StopAsked(void* AProbe)
{
    // FStop is an atomic pointer to an atomic flag. A null pointer means no stop was asked, and 1
    // tells the library to abandon the blocking operation.
    const std::atomic<bool>* stop = static_cast<const TCustomAVProbe*>(AProbe)->FStop.load();
    return stop && stop->load() ? 1 : 0;
}

void TCustomAVProbe::CloseFile()
{
    FForceFormat.clear();
    // The alias is cleared before the owned context is freed, so it never points at freed memory.
    // A bound handle that is not owned is only forgotten, never freed.
    FFileHandle = nullptr;
    FOwnedHandle.reset();
    UpdateFileInfo();
}

// The caller keeps ownership: FOwnedHandle stays empty, so CloseFile never frees this context. The
// derived prober refuses to seek or decode it.
void TCustomAVProbe::SetFileHandle(AVFormatContext* AValue)
{
    RequireLibraries();
    CloseFile();
    FFileHandle = AValue;
    UpdateFileInfo();
}

// Only a borrowed handle is dropped; an owned one is ignored. UpdateFileInfo is not called, so the
// copied information stays, marked by FKeptDescription.
void TCustomAVProbe::ReleaseFileHandle()
{
    if (!FFileHandle || OwnsHandle())
        return;
    FFileHandle = nullptr;
    FKeptDescription = true;
}

void TCustomAVProbe::UpdateFileInfo()
{
    // -1 counts mean "no file"; once a file is bound they start from 0.
    FKeptDescription = false;
    FFileSize = -1;
    FStreamCount = FProgramCount = -1;
    FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = -1;
    FFirstAudioStreamIndex = FFirstVideoStreamIndex = FFirstSubtitleStreamIndex = -1;
    FInfo = TFileCopy{};
    if (!FFileHandle)
        return;

    AVFormatContext* ic = FFileHandle;
    FFileSize = ic->pb ? ffapi::avio_size(ic->pb) : -1;
    // avio_size can give 0 or a negative value when the size is unknown, so the size is then taken
    // from the file name, and it stays -1 if that fails too.
    if (FFileSize <= 0) {
        int64_t size = FileSizeByName(FromAVFileName(ic->url ? ic->url : ""));
        if (size >= 0)
            FFileSize = size;
    }

    FStreamCount = static_cast<int>(ic->nb_streams);
    FProgramCount = static_cast<int>(ic->nb_programs);
    FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = 0;
    for (int i = 0; i < FStreamCount; ++i) {
        switch (ic->streams[i]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            ++FVideoStreamCount;
            if (FFirstVideoStreamIndex < 0)
                FFirstVideoStreamIndex = i;
            break;
        case AVMEDIA_TYPE_AUDIO:
            ++FAudioStreamCount;
            if (FFirstAudioStreamIndex < 0)
                FFirstAudioStreamIndex = i;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            ++FSubtitleStreamCount;
            if (FFirstSubtitleStreamIndex < 0)
                FFirstSubtitleStreamIndex = i;
            break;
        default:
            break;
        }
    }
    // Runs only with a handle, since the early return above leaves FInfo empty otherwise.
    CopyFileInfo();
}

void TCustomAVProbe::CopyFileInfo()
{
    AVFormatContext* ic = FFileHandle;
    FInfo.FileName = FromAVFileName(ic->url ? ic->url : "");
    if (ic->iformat) {
        FInfo.FormatName = ic->iformat->name ? ic->iformat->name : "";
        FInfo.FormatLongName = ic->iformat->long_name ? ic->iformat->long_name : "";
    }

    TFileStreamInfo& fi = FInfo.StreamInfo;
    // File-level unknown times become -1, while stream times below are kept raw with
    // AV_NOPTS_VALUE.
    fi.StartTime = ic->start_time == AV_NOPTS_VALUE ? -1 : ic->start_time;
    fi.Duration = ic->duration == AV_NOPTS_VALUE ? -1 : ic->duration;
    fi.BitRate = ic->bit_rate;
    fi.TimeStamp = CreationTime(ic->metadata);
    // A "date" of "2009-05-01" gives Year 2009; a "track" of "3/12" gives Track 3.
    fi.Year = LeadingInteger(GetMetadataValue(ic->metadata, "date", ""));
    fi.Track = LeadingInteger(GetMetadataValue(ic->metadata, "track", ""));
    fi.Title = GetMetadataValue(ic->metadata, "title", "");
    // "artist" is preferred; "author" is only the fallback value.
    fi.Author =
        GetMetadataValue(ic->metadata, "artist", GetMetadataValue(ic->metadata, "author", ""));
    fi.Copyright = GetMetadataValue(ic->metadata, "copyright", "");
    fi.Comment = GetMetadataValue(ic->metadata, "comment", "");
    fi.Album = GetMetadataValue(ic->metadata, "album", "");
    fi.Genre = GetMetadataValue(ic->metadata, "genre", "");

    // One scratch decoder context serves every stream's codec name and text.
    TCodecContextPtr codec(ffapi::avcodec_alloc_context3(nullptr));
    FInfo.Streams.resize(ic->nb_streams);
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        const AVCodecParameters* par = st->codecpar;
        TStreamCopy& s = FInfo.Streams[i];
        s.Type = par->codec_type;
        s.Language = GetMetadataValue(st->metadata, "language", "");
        s.TimeBase = st->time_base;
        // A zero denominator would break every rescale of this stream's times.
        if (s.TimeBase.den == 0)
            s.TimeBase.den = s.TimeBase.num != 0 ? s.TimeBase.num : 1;
        s.StartTime = st->start_time;
        s.Duration = st->duration;
        s.BitRate = par->bit_rate;
        s.Channels = par->ch_layout.nb_channels;
        s.SampleRate = par->sample_rate;
        s.Width = par->width;
        s.Height = par->height;
        s.SampleAspect = par->sample_aspect_ratio;
        s.FrameRate = st->r_frame_rate;
        if (s.Type == AVMEDIA_TYPE_AUDIO)
            s.SampleFormat = par->format;
        if (s.Type == AVMEDIA_TYPE_VIDEO)
            s.PixFmt = par->format;
        // Each call overwrites the previous stream's parameters in the shared context.
        if (codec && ffapi::avcodec_parameters_to_context(codec.get(), par) >= 0) {
            s.CodecName = CodecDisplayName(codec.get(), false);
            // avcodec_string writes at most 255 characters plus the terminator, so a longer
            // description is cut.
            char text[256] = {};
            ffapi::avcodec_string(text, sizeof text, codec.get(), 0);
            s.CodecText = text;
        }
    }
    // Built last, once every stream copy is filled.
    FInfo.Text = DescribeFile(ic, FInfo, FFileSize);
}

const TCustomAVProbe::TStreamCopy* TCustomAVProbe::StreamCopy(int AStreamIndex) const
{
    // Any index outside the copied streams gives null, including every index when no file is
    // loaded.
    if (AStreamIndex < 0 || AStreamIndex >= static_cast<int>(FInfo.Streams.size()))
        return nullptr;
    return &FInfo.Streams[AStreamIndex];
}

namespace {

const char* KindName(AVMediaType AType)
{
    // Used only in messages; every type other than audio or video is named "subtitle".
    switch (AType) {
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    default:
        return "subtitle";
    }
}

// What a stream of every kind tells: its language and codec.
template <typename TRecord>
void FillNames(TRecord& ARecord, const TCustomAVProbe::TStreamCopy& AStream)
{
    ARecord.Language = AStream.Language;
    ARecord.CodecName = AStream.CodecName;
}

// What an audio or video stream tells besides: the stream's own times and
// the same in microseconds (-1 where unknown), and its bit rate.
template <typename TRecord>
void FillNamesTimesAndRate(TRecord& ARecord, const TCustomAVProbe::TStreamCopy& AStream)
{
    FillNames(ARecord, AStream);
    ARecord.BitRate = AStream.BitRate;
    ARecord.StartTime = AStream.StartTime;
    ARecord.Duration = AStream.Duration;
    // Otherwise the scaled fields keep the record's defaults. Example: a start of 90000 in 1/90000
    // gives 1000000.
    if (AStream.StartTime != AV_NOPTS_VALUE)
        ARecord.StartTimeScaled = RescaleToMicroseconds(AStream.StartTime, AStream.TimeBase);
    if (AStream.Duration != AV_NOPTS_VALUE)
        ARecord.DurationScaled = RescaleToMicroseconds(AStream.Duration, AStream.TimeBase);
}

}  // namespace

// Checks a stream query; a negative index becomes the first stream of the kind.
bool TCustomAVProbe::CheckStreamKind(int& AStreamIndex, AVMediaType AType, int AFirstIndex)
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return false;
    }
    // The index is replaced through the reference: -1 with a first video stream at 2 makes the
    // caller read stream 2.
    if (AStreamIndex < 0) {
        if (AFirstIndex < 0) {
            ReportError(AV_LOG_ERROR, Format("no %s stream.", KindName(AType)));
            return false;
        }
        AStreamIndex = AFirstIndex;
    }
    const TStreamCopy* s = StreamCopy(AStreamIndex);
    if (!s) {
        ReportError(AV_LOG_ERROR, Format("stream index #%d is invalid.", AStreamIndex));
        return false;
    }
    if (s->Type != AType) {
        ReportError(AV_LOG_ERROR,
                    Format("stream #%d is not %s stream.", AStreamIndex, KindName(AType)));
        return false;
    }
    return true;
}

bool TCustomAVProbe::IsStreamType(int AStreamIndex, AVMediaType AType)
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return false;
    }
    // Unlike CheckStreamKind, a negative index is reported as invalid here.
    const TStreamCopy* s = StreamCopy(AStreamIndex);
    if (!s) {
        ReportError(AV_LOG_ERROR, Format("stream index #%d is invalid.", AStreamIndex));
        return false;
    }
    return s->Type == AType;
}

bool TCustomAVProbe::IsAudioStream(int AStreamIndex)
{
    return IsStreamType(AStreamIndex, AVMEDIA_TYPE_AUDIO);
}
bool TCustomAVProbe::IsVideoStream(int AStreamIndex)
{
    return IsStreamType(AStreamIndex, AVMEDIA_TYPE_VIDEO);
}
bool TCustomAVProbe::IsSubtitleStream(int AStreamIndex)
{
    return IsStreamType(AStreamIndex, AVMEDIA_TYPE_SUBTITLE);
}

TAudioStreamInfo TCustomAVProbe::GetAudioStreamInfo(int AStreamIndex)
{
    TAudioStreamInfo r;
    // On failure the default record is returned, and the reason is left in the last error.
    if (!CheckStreamKind(AStreamIndex, AVMEDIA_TYPE_AUDIO, FFirstAudioStreamIndex))
        return r;
    const TStreamCopy& s = FInfo.Streams[AStreamIndex];
    FillNamesTimesAndRate(r, s);
    r.Channels = s.Channels;
    r.SampleRate = s.SampleRate;
    r.SampleFormat = s.SampleFormat;
    return r;
}

TVideoStreamInfo TCustomAVProbe::GetVideoStreamInfo(int AStreamIndex)
{
    TVideoStreamInfo r;
    if (!CheckStreamKind(AStreamIndex, AVMEDIA_TYPE_VIDEO, FFirstVideoStreamIndex))
        return r;
    const TStreamCopy& s = FInfo.Streams[AStreamIndex];
    FillNamesTimesAndRate(r, s);
    r.Height = s.Height;
    r.Width = s.Width;
    // Floating point on purpose: an unknown ratio 0/1 gives 0, a zero height
    // or denominator an infinity or NaN, never a trap.
    r.AspectRatio = static_cast<float>(
        static_cast<double>(s.Width) *
        (static_cast<double>(s.SampleAspect.num) / s.SampleAspect.den) / s.Height);
    r.PixFmt = s.PixFmt;
    r.FrameRate = s.FrameRate;
    return r;
}

TSubtitleStreamInfo TCustomAVProbe::GetSubtitleStreamInfo(int AStreamIndex)
{
    TSubtitleStreamInfo r;
    if (!CheckStreamKind(AStreamIndex, AVMEDIA_TYPE_SUBTITLE, FFirstSubtitleStreamIndex))
        return r;
    const TStreamCopy& s = FInfo.Streams[AStreamIndex];
    FillNames(r, s);
    return r;
}

TFileStreamInfo TCustomAVProbe::FileStreamInfo()
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return TFileStreamInfo{};
    }
    // Served from the copy made at load time, not from the context.
    return FInfo.StreamInfo;
}

std::string TCustomAVProbe::FileInfoText()
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return {};
    }
    // The text was built once by CopyFileInfo, so it does not change until the file is reloaded or
    // rebound.
    return FInfo.Text;
}
