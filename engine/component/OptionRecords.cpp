// Option records into transcoder options.

#include "engine/component/OptionRecords.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "engine/common/MyUtils.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Format.h"
#include "platform/Numbers.h"

namespace {

// Only A to Z are lowered and every other byte is kept, so names are matched case-insensitively
// for ASCII letters only.
std::string LowerAscii(std::string AText)
{
    for (char& c : AText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AText;
}

template <size_t N>
bool IsOneOf(const std::string& AName, const std::string_view (&ANames)[N])
{
    // The comparison is exact, so callers lower the name first.
    return std::find(std::begin(ANames), std::end(ANames), AName) != std::end(ANames);
}

// Names that belong to the streams of an output; the general pass leaves them
// to the stream option list.
constexpr std::string_view StreamBoundNames[] = {"newvideo", "newaudio", "newsubtitle", "apre",
                                                 "vpre",     "spre",     "vfilters",    "vf"};
// The output pass leaves these names out of the text, because the stream option list sets them
// from its defaults.
constexpr std::string_view CodecNames[] = {"acodec", "vcodec", "scodec", "s"};
// The text lines that go into a stream option list, where vfilters counts as vf.
constexpr std::string_view StreamChoiceNames[] = {"acodec", "vcodec", "scodec",   "apre", "vpre",
                                                  "spre",   "s",      "vfilters", "vf"};

void SetIfNotEmpty(TOptionSink& ASink, const std::string& AName, const std::string& AValue)
{
    if (!AValue.empty())
        ASink.SetOption(AName, AValue);
}

std::string IntText(int64_t AValue)
{
    // Formats through long long, so for example 44100 gives "44100" for any int64_t.
    return Format("%lld", static_cast<long long>(AValue));
}

// The rate below which a target's encoder cannot run: VCD is constant rate.
int TargetMinimumRate(TOptionTargetType ATarget)
{
    // Example: a VCD record with a video bit rate of 1000000 is below 1150000, so the bit rate is
    // logged and dropped. Every other target has no minimum.
    return ATarget == ttVCD ? 1150000 : 0;
}

const char* TargetName(TOptionTargetType ATarget)
{
    // ttIgnore and any type without a name give "", although ApplyTargetOptions returns before
    // using it for ttIgnore.
    switch (ATarget) {
    case ttVCD:
        return "vcd";
    case ttSVCD:
        return "svcd";
    case ttDVD:
        return "dvd";
    default:
        return "";
    }
}

void ApplyTargetOptions(TOptionSink& ASink, const TOutputOptions& AOptions)
{
    if (AOptions.TargetType == ttIgnore)
        return;
    // Any norm other than PAL or NTSC is sent as "auto". The fallback is "pal" only for ntPAL and
    // "ntsc" for every other value.
    const char* norm = AOptions.NormType == ntPAL    ? "pal"
                       : AOptions.NormType == ntNTSC ? "ntsc"
                                                     : "auto";
    const char* defaultNorm = AOptions.NormDefault == ntPAL ? "pal" : "ntsc";
    ASink.ApplyTarget(TargetName(AOptions.TargetType), norm, defaultNorm);
}

void ApplyVideoBitrate(TOptionSink& ASink, const TOutputOptions& AOptions, const void* ALogSender)
{
    // Zero or a negative value means the bit rate is not set.
    if (AOptions.VideoBitrate <= 0)
        return;
    const int minimum = TargetMinimumRate(AOptions.TargetType);
    if (AOptions.VideoBitrate < minimum) {
        GetFFLogger().LogFmt(ALogSender, llInfo,
                             "Video bit rate %d is below the %s minimum rate %d, the target's "
                             "rate is kept",
                             AOptions.VideoBitrate, TargetName(AOptions.TargetType), minimum);
        return;
    }
    ASink.SetAVOptionInt("vb", AOptions.VideoBitrate);
}

void ApplyStreamInfo(TOptionSink& ASink, const TStreamInfo& AInfo)
{
    // A zero timestamp means now, a positive one is converted, and a negative one sets no
    // timestamp.
    if (AInfo.TimeStamp == 0)
        ASink.SetRecordingTimestamp(DateTimeToUnixTime(NowDateTime()));
    else if (AInfo.TimeStamp > 0)
        ASink.SetRecordingTimestamp(DateTimeToUnixTime(AInfo.TimeStamp));
    if (AInfo.Year > 0)
        ASink.AddMetadata("year", IntText(AInfo.Year));
    if (AInfo.Track > 0)
        ASink.AddMetadata("track", IntText(AInfo.Track));
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &AInfo.Title},     {"author", &AInfo.Author}, {"copyright", &AInfo.Copyright},
        {"comment", &AInfo.Comment}, {"album", &AInfo.Album},   {"genre", &AInfo.Genre},
    };
    // Only non-empty texts are added, in the order of the table above.
    for (const auto& [key, value] : texts)
        if (!value->empty())
            ASink.AddMetadata(key, *value);
}

// The record's own fields, in the order the transcoder expects them.
void ApplyRecordFields(TOptionSink& ASink, const TOutputOptions& ARecord, const void* ALogSender)
{
    // Numeric fields of zero or less are skipped. AudioVolume is the exception: 0 is passed and
    // only negative values are skipped.
    SetIfNotEmpty(ASink, "f", ARecord.FileFormat);
    if (ARecord.PacketSize > 0)
        ASink.SetAVOptionInt("packetsize", ARecord.PacketSize);
    if (ARecord.MuxRate > 0)
        ASink.SetAVOptionInt("muxrate", ARecord.MuxRate);
    if (ARecord.MuxDelay > 0)
        ASink.SetMuxMaxDelay(ARecord.MuxDelay);
    if (ARecord.MuxPreload > 0)
        ASink.SetMuxPreload(ARecord.MuxPreload);

    if (ARecord.DisableAudio)
        ASink.SetOption("an", "1");
    if (ARecord.AudioVolume >= 0)
        ASink.SetOption("vol", IntText(ARecord.AudioVolume));
    if (ARecord.AudioChannels > 0)
        ASink.SetOption("ac", IntText(ARecord.AudioChannels));
    if (ARecord.AudioSampleRate > 0)
        ASink.SetOption("ar", IntText(ARecord.AudioSampleRate));
    if (ARecord.AudioBitrate > 0)
        ASink.SetAVOptionInt("ab", ARecord.AudioBitrate);
    if (ARecord.AudioBitRateTolerance > 0)
        ASink.SetAVOptionInt("abt", ARecord.AudioBitRateTolerance);
    // The language lines, async, vsync and isync are set on every call, empty languages included.
    ASink.SetOption("alang", ARecord.AudioLanguage);
    ASink.SetOption("async", IntText(ARecord.AudioSyncMethod));
    SetIfNotEmpty(ASink, "atag", ARecord.AudioTag);

    if (ARecord.DisableVideo)
        ASink.SetOption("vn", "1");
    SetIfNotEmpty(ASink, "r", ARecord.FrameRate);
    SetIfNotEmpty(ASink, "aspect", ARecord.FrameAspectRatio);
    const std::pair<const char*, int> crops[] = {
        {"croptop", ARecord.CropTop},
        {"cropbottom", ARecord.CropBottom},
        {"cropleft", ARecord.CropLeft},
        {"cropright", ARecord.CropRight},
    };
    for (const auto& [name, value] : crops)
        if (value > 0)
            ASink.SetOption(name, IntText(value));
    if (ARecord.GroupPictureSize > 0)
        ASink.SetAVOptionInt("g", ARecord.GroupPictureSize);
    ApplyVideoBitrate(ASink, ARecord, ALogSender);
    const std::pair<const char*, int> rates[] = {
        {"maxrate", ARecord.VideoMaxRate},
        {"minrate", ARecord.VideoMinRate},
        {"bt", ARecord.VideoBitRateTolerance},
        {"bufsize", ARecord.VideoBufSize},
    };
    for (const auto& [name, value] : rates)
        if (value > 0)
            ASink.SetAVOptionInt(name, value);
    ASink.SetOption("vsync", IntText(ARecord.VideoSyncMethod));
    SetIfNotEmpty(ASink, "vtag", ARecord.VideoTag);
    ASink.SetOption("vlang", ARecord.VideoLanguage);

    if (ARecord.DisableSubtitle)
        ASink.SetOption("sn", "1");
    ASink.SetOption("slang", ARecord.SubtitleLanguage);
    ASink.SetOption("isync", ARecord.InputSync ? "1" : "0");
    if (ARecord.CopyTimestamp)
        ASink.SetOption("copyts", "1");
    // NOTIME marks an unset time, so 0 is a valid start.
    if (ARecord.TimeStart != NOTIME)
        ASink.SetStartTime(ARecord.TimeStart);
    if (ARecord.TimeLength != NOTIME)
        ASink.SetRecordingTime(ARecord.TimeLength);
    ApplyStreamInfo(ASink, ARecord.Info);
}

// "TimeStart=..." and the like: a 64-bit integer, NOTIME when it is none.
int64_t TimeFromText(const std::string& AText)
{
    // Text that is not an integer, such as "abc", gives NOTIME and leaves the time unset.
    return TryStrToInt64(AText).value_or(NOTIME);
}

void KeepLine(std::string& AExtOptions, const TOptionLine& ALine)
{
    // The original casing of the name is kept, and each kept line ends with a newline.
    AExtOptions += ALine.first;
    AExtOptions += '=';
    AExtOptions += ALine.second;
    AExtOptions += '\n';
}

}  // namespace

int64_t DateTimeToUnixTime(TDateTime ADateTime)
{
    // TimeZoneBias is local minus UTC in days; the bias here is the opposite.
    const double biasDays = -TimeZoneBias();
    return Round((ADateTime - 25569.0 + biasDays) * 86400.0);
}

TDateTime NowDateTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Adding tm_gmtoff turns UTC seconds into local seconds before the conversion to days.
    // Example: tv_sec 86400 with an offset of 0 gives 25570.0.
    const double seconds = static_cast<double>(now.tv_sec + local.tm_gmtoff) + now.tv_nsec / 1e9;
    return seconds / 86400.0 + 25569.0;
}

void ApplyExtOptions(TOptionSink& ASink, const std::string& AExtOptions, bool AWithCodecs)
{
    // Names reach the sink lowered, whatever their case in the text.
    for (const auto& [rawName, value] : SplitOptionText(AExtOptions)) {
        const std::string name = LowerAscii(rawName);
        if (IsOneOf(name, StreamBoundNames))
            continue;
        if (IsOneOf(name, CodecNames) && !AWithCodecs)
            continue;
        ASink.SetOption(name, value);
    }
}

void ApplyInputOptions(TOptionSink& ASink, const TInputOptions& AOptions)
{
    // Codec lines are applied directly for an input, which has no stream option list. The record's
    // format, start time and program come after the text, so they override it.
    ApplyExtOptions(ASink, AOptions.ExtOptions, true);
    SetIfNotEmpty(ASink, "f", AOptions.FileFormat);
    if (AOptions.TimeStart != NOTIME)
        ASink.SetStartTime(AOptions.TimeStart);
    if (AOptions.ProgramID >= 0)
        ASink.SetOption("programid", IntText(AOptions.ProgramID));
}

TStreamOptionList::TStreamOptionList(const TOutputOptions& AOptions)
{
    // The record's fields become the defaults first, so a record value always wins over the text
    // as the default.
    const std::pair<const char*, const std::string*> fields[] = {
        {"acodec", &AOptions.AudioCodec},    {"vcodec", &AOptions.VideoCodec},
        {"scodec", &AOptions.SubtitleCodec}, {"apre", &AOptions.AudioPreset},
        {"vpre", &AOptions.VideoPreset},     {"spre", &AOptions.SubtitlePreset},
        {"s", &AOptions.FrameSize},          {"vf", &AOptions.VideoFilters},
    };
    for (const auto& [name, value] : fields)
        if (!value->empty())
            FDefaults.emplace_back(name, *value);

    // Only non-empty values among the stream choice names are kept. Example: a record with
    // VideoCodec "mpeg4" and the text lines vcodec=h264 then vcodec=mpeg2 gives the default mpeg4
    // and the entries h264, mpeg2.
    for (const auto& [rawName, value] : SplitOptionText(AOptions.ExtOptions)) {
        std::string name = LowerAscii(rawName);
        if (value.empty() || !IsOneOf(name, StreamChoiceNames))
            continue;
        if (name == "vfilters")
            name = "vf";
        // A text value becomes the default only when neither the record nor an earlier line gave
        // one. Every kept line still becomes an entry.
        if (Default(name).empty())
            FDefaults.emplace_back(name, value);
        FEntries.emplace_back(name, value);
    }
}

std::string TStreamOptionList::Default(const std::string& AName) const
{
    // The query is lowered, and the first default stored under that name wins.
    const std::string name = LowerAscii(AName);
    for (const auto& [key, value] : FDefaults)
        if (key == name)
            return value;
    return {};
}

void TStreamOptionList::Take(TOptionSink& ASink, const std::string& AName)
{
    // The entry name is matched exactly, because the stored names are already lowered.
    const auto it =
        std::find_if(FEntries.begin(), FEntries.end(),
                     [&AName](const TOptionLine& ALine) { return ALine.first == AName; });
    if (it == FEntries.end()) {
        SetIfNotEmpty(ASink, AName, Default(AName));
        return;
    }
    const std::string value = it->second;
    // Each entry is used once, so repeated calls walk the text's values in order.
    FEntries.erase(it);
    ASink.SetOption(AName, value);
}

void ApplyOutputOptions(TOptionSink& ASink, const TOutputOptions& AOptions,
                        const TStreamOptionList& AStreams, const void* ALogSender)
{
    // The target first: everything after it overrides what it set.
    ApplyTargetOptions(ASink, AOptions);
    // Codecs before presets: a preset is also looked up under its codec's name.
    for (const char* name : {"acodec", "vcodec", "scodec", "apre", "vpre", "spre"})
        SetIfNotEmpty(ASink, name, AStreams.Default(name));
    ApplyExtOptions(ASink, AOptions.ExtOptions, false);
    ApplyRecordFields(ASink, AOptions, ALogSender);
    // The size after the crop bands, which are checked against the input.
    SetIfNotEmpty(ASink, "s", AStreams.Default("s"));
    // The vf default reaches the sink under the name vfilters.
    SetIfNotEmpty(ASink, "vfilters", AStreams.Default("vf"));
}

void ApplyNewStreams(TOptionSink& ASink, const TOutputOptions& AOptions,
                     TStreamOptionList& AStreams)
{
    struct TNewStream {
        const char* Line;
        std::initializer_list<const char*> Choices;
    };
    static const TNewStream NewStreams[] = {
        {"newaudio", {"acodec", "apre"}},
        {"newvideo", {"vcodec", "vpre", "s", "vf"}},
        {"newsubtitle", {"scodec", "spre"}},
    };
    // Example, continued from the constructor: the first stream got mpeg4 as the default. The
    // first newvideo line takes h264, the second takes mpeg2, and a third falls back to mpeg4.
    for (const auto& [rawName, value] : SplitOptionText(AOptions.ExtOptions)) {
        const std::string name = LowerAscii(rawName);
        for (const TNewStream& stream : NewStreams) {
            if (name != stream.Line)
                continue;
            for (const char* choice : stream.Choices)
                AStreams.Take(ASink, choice);
            // The stream's choices are set before the new-stream line itself.
            ASink.SetOption(name, value);
        }
    }
}

TInputOptions InputOptionsFromText(const std::string& AText)
{
    TInputOptions options;
    for (const TOptionLine& line : SplitOptionText(AText)) {
        // timestart is the only special key, and it is matched regardless of case.
        if (LowerAscii(line.first) == "timestart")
            options.TimeStart = TimeFromText(line.second);
        else
            KeepLine(options.ExtOptions, line);
    }
    return options;
}

TOutputOptions OutputOptionsFromText(const std::string& AText)
{
    TOutputOptions options;
    for (const TOptionLine& line : SplitOptionText(AText)) {
        const std::string name = LowerAscii(line.first);
        // These keys set their flag whatever the value is, so join=0 also sets Join.
        if (name == "hook" || name == "customhook")
            options.CustomHook = true;
        else if (name == "join")
            options.Join = true;
        else if (name == "timestart")
            options.TimeStart = TimeFromText(line.second);
        else if (name == "timelength")
            options.TimeLength = TimeFromText(line.second);
        else
            KeepLine(options.ExtOptions, line);
    }
    return options;
}
