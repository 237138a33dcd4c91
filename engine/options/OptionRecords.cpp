// Option records into transcoder options.

#include "engine/options/OptionRecords.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/common/MyUtils.h"
#include "platform/Format.h"
#include "platform/Numbers.h"

namespace {

// Takes its own copy and changes only the bytes 'A' to 'Z', so bytes of UTF-8 characters pass
// through untouched.
std::string LowerAscii(std::string AText)
{
    for (char& c : AText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AText;
}

// N comes from the array's size. The compare is exact, so callers lowercase the name first.
template <size_t N> bool IsOneOf(const std::string& AName, const std::string_view (&ANames)[N])
{
    return std::find(std::begin(ANames), std::end(ANames), AName) != std::end(ANames);
}

// Names that belong to the streams of an output; the general pass leaves them
// to the stream option list.
constexpr std::string_view kStreamBoundNames[] = {
    "newvideo", "newaudio", "newsubtitle", "apre", "vpre", "spre", "vfilters", "vf"};
// Skipped by ApplyExtOptions unless it is told to take codecs. "s" is here because the frame size
// is sent later, in ApplyOutputOptions.
constexpr std::string_view kCodecNames[] = {"acodec", "vcodec", "scodec", "s"};
// The names TStreamOptionList collects from the extra options lines, for choosing per stream.
constexpr std::string_view kStreamChoiceNames[] = {
    "acodec", "vcodec", "scodec", "apre", "vpre", "spre", "s", "vfilters", "vf"};

// Sends the option only when the value is non-empty, so an empty field never clears an earlier
// setting.
void SetIfNotEmpty(TOptionSink& ASink, const std::string& AName, const std::string& AValue)
{
    if (!AValue.empty())
        ASink.SetOption(AName, AValue);
}

// Decimal text of any 64-bit value, for options sent by name.
std::string IntText(int64_t AValue)
{
    return Format("%lld", static_cast<long long>(AValue));
}

// The rate below which a target's encoder cannot run: VCD is constant rate.
int TargetMinimumRate(TOptionTargetType ATarget)
{
    // Every other target gives 0, so for those targets any positive rate passes.
    return ATarget == ttVCD ? 1150000 : 0;
}

const char* TargetName(TOptionTargetType ATarget)
{
    // ttIgnore and any other value give an empty name.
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
    // ttIgnore sends no target at all, so no target defaults apply.
    if (AOptions.TargetType == ttIgnore)
        return;
    // Any norm other than PAL or NTSC is sent as "auto". The default norm is "pal" only for ntPAL
    // and "ntsc" for anything else.
    const char* norm = AOptions.NormType == ntPAL    ? "pal"
                       : AOptions.NormType == ntNTSC ? "ntsc"
                                                     : "auto";
    const char* defaultNorm = AOptions.NormDefault == ntPAL ? "pal" : "ntsc";
    ASink.ApplyTarget(TargetName(AOptions.TargetType), norm, defaultNorm);
}

void ApplyVideoBitrate(TOptionSink& ASink, const TOutputOptions& AOptions, const void* ALogSender)
{
    // A rate of 0 or below means unset.
    if (AOptions.VideoBitrate <= 0)
        return;
    const int minimum = TargetMinimumRate(AOptions.TargetType);
    // For example, VCD with a rate of 1000000 is below 1150000: it is logged and vb is not sent,
    // so the rate ApplyTarget set stays. For DVD the minimum is 0, so any positive rate passes.
    if (AOptions.VideoBitrate < minimum) {
        GetFFLogger().LogFmt(ALogSender, llInfo,
                             "Video bit rate %d is below the %s minimum rate %d, the target's "
                             "rate is kept",
                             AOptions.VideoBitrate, TargetName(AOptions.TargetType), minimum);
        return;
    }
    // Sent through SetAVOptionInt, not through SetOption.
    ASink.SetAVOptionInt("vb", AOptions.VideoBitrate);
}

void ApplyStreamInfo(TOptionSink& ASink, const TStreamInfo& AInfo)
{
    // A TimeStamp of 0 means now, a negative one means none, and a positive one is a TDateTime
    // that is converted to Unix seconds.
    if (AInfo.TimeStamp == 0)
        ASink.SetRecordingTimestamp(DateTimeToUnixTime(NowDateTime()));
    else if (AInfo.TimeStamp > 0)
        ASink.SetRecordingTimestamp(DateTimeToUnixTime(AInfo.TimeStamp));
    // Year and track are added only when positive.
    if (AInfo.Year > 0)
        ASink.AddMetadata("year", IntText(AInfo.Year));
    if (AInfo.Track > 0)
        ASink.AddMetadata("track", IntText(AInfo.Track));
    // Pointers avoid copying the texts, and empty texts are skipped.
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &AInfo.Title},     {"author", &AInfo.Author}, {"copyright", &AInfo.Copyright},
        {"comment", &AInfo.Comment}, {"album", &AInfo.Album},   {"genre", &AInfo.Genre},
    };
    for (const auto& [key, value] : texts)
        if (!value->empty())
            ASink.AddMetadata(key, *value);
}

// The record's own fields, in the order the transcoder expects them.
void ApplyRecordFields(TOptionSink& ASink, const TOutputOptions& o, const void* ALogSender)
{
    // Muxer settings first, then audio, video, subtitle, timing and stream info. Each block sends
    // only the fields that are set.
    SetIfNotEmpty(ASink, "f", o.FileFormat);
    if (o.PacketSize > 0)
        ASink.SetAVOptionInt("packetsize", o.PacketSize);
    if (o.MuxRate > 0)
        ASink.SetAVOptionInt("muxrate", o.MuxRate);
    if (o.MuxDelay > 0)
        ASink.SetMuxMaxDelay(o.MuxDelay);
    if (o.MuxPreload > 0)
        ASink.SetMuxPreload(o.MuxPreload);

    if (o.DisableAudio)
        ASink.SetOption("an", "1");
    // -1 or below means unset. A volume of 0 is sent.
    if (o.AudioVolume >= 0)
        ASink.SetOption("vol", IntText(o.AudioVolume));
    if (o.AudioChannels > 0)
        ASink.SetOption("ac", IntText(o.AudioChannels));
    if (o.AudioSampleRate > 0)
        ASink.SetOption("ar", IntText(o.AudioSampleRate));
    if (o.AudioBitrate > 0)
        ASink.SetAVOptionInt("ab", o.AudioBitrate);
    if (o.AudioBitRateTolerance > 0)
        ASink.SetAVOptionInt("abt", o.AudioBitRateTolerance);
    // The language and the sync method are sent even when the language is empty or the method is
    // 0.
    ASink.SetOption("alang", o.AudioLanguage);
    ASink.SetOption("async", IntText(o.AudioSyncMethod));
    SetIfNotEmpty(ASink, "atag", o.AudioTag);

    if (o.DisableVideo)
        ASink.SetOption("vn", "1");
    SetIfNotEmpty(ASink, "r", o.FrameRate);
    SetIfNotEmpty(ASink, "aspect", o.FrameAspectRatio);
    // Only crop bands above 0 are sent.
    const std::pair<const char*, int> crops[] = {
        {"croptop", o.CropTop},
        {"cropbottom", o.CropBottom},
        {"cropleft", o.CropLeft},
        {"cropright", o.CropRight},
    };
    for (const auto& [name, value] : crops)
        if (value > 0)
            ASink.SetOption(name, IntText(value));
    if (o.GroupPictureSize > 0)
        ASink.SetAVOptionInt("g", o.GroupPictureSize);
    // Gets a minimum-rate check for the target before anything is sent.
    ApplyVideoBitrate(ASink, o, ALogSender);
    // Rate limits and buffer size go to the library option store, and only when positive.
    const std::pair<const char*, int> rates[] = {
        {"maxrate", o.VideoMaxRate},
        {"minrate", o.VideoMinRate},
        {"bt", o.VideoBitRateTolerance},
        {"bufsize", o.VideoBufSize},
    };
    for (const auto& [name, value] : rates)
        if (value > 0)
            ASink.SetAVOptionInt(name, value);
    // The sync method is always sent, as with "async".
    ASink.SetOption("vsync", IntText(o.VideoSyncMethod));
    SetIfNotEmpty(ASink, "vtag", o.VideoTag);
    ASink.SetOption("vlang", o.VideoLanguage);

    if (o.DisableSubtitle)
        ASink.SetOption("sn", "1");
    ASink.SetOption("slang", o.SubtitleLanguage);
    // Always sent, as "1" or "0".
    ASink.SetOption("isync", o.InputSync ? "1" : "0");
    if (o.CopyTimestamp)
        ASink.SetOption("copyts", "1");
    // NOTIME marks an unset time, so only real times reach the sink.
    if (o.TimeStart != NOTIME)
        ASink.SetStartTime(o.TimeStart);
    if (o.TimeLength != NOTIME)
        ASink.SetRecordingTime(o.TimeLength);
    ApplyStreamInfo(ASink, o.Info);
}

// "TimeStart=..." and the like: a 64-bit integer, NOTIME when it is none.
int64_t TimeFromText(const std::string& AText)
{
    // Text that does not parse gives NOTIME, so the time stays unset.
    return TryStrToInt64(AText).value_or(NOTIME);
}

// Rebuilds the line as "name=value\n" with the name's original case, so it can be split again
// later.
void KeepLine(std::string& AExtOptions, const TOptionLine& ALine)
{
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

// Applies the same arithmetic in reverse, with the local UTC offset tm_gmtoff added to the
// seconds. For example, tv_sec 86400 with an offset of 3600 gives 90000 / 86400 ≈ 1.0417 days plus
// 25569.
TDateTime NowDateTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // The nanoseconds add the fraction of the current second.
    const double seconds = static_cast<double>(now.tv_sec + local.tm_gmtoff) + now.tv_nsec / 1e9;
    return seconds / 86400.0 + 25569.0;
}

// Names are lowercased but values pass through unchanged. Stream-bound names are always skipped,
// and codec names are skipped unless AWithCodecs is set.
void ApplyExtOptions(TOptionSink& ASink, const std::string& AExtOptions, bool AWithCodecs)
{
    for (const auto& [rawName, value] : SplitOptionText(AExtOptions)) {
        const std::string name = LowerAscii(rawName);
        if (IsOneOf(name, kStreamBoundNames))
            continue;
        if (IsOneOf(name, kCodecNames) && !AWithCodecs)
            continue;
        ASink.SetOption(name, value);
    }
}

// The extra lines go first, so the record's own format, start time and program id override them.
void ApplyInputOptions(TOptionSink& ASink, const TInputOptions& AOptions)
{
    ApplyExtOptions(ASink, AOptions.ExtOptions, true);
    SetIfNotEmpty(ASink, "f", AOptions.FileFormat);
    if (AOptions.TimeStart != NOTIME)
        ASink.SetStartTime(AOptions.TimeStart);
    if (AOptions.ProgramID >= 0)
        ASink.SetOption("programid", IntText(AOptions.ProgramID));
}

// FDefaults takes the record's fields first, and an extra line then fills a default only for a
// name still missing. FEntries keeps every qualifying extra line in order, repeats included, for
// Take to use up.
TStreamOptionList::TStreamOptionList(const TOutputOptions& AOptions)
{
    const std::pair<const char*, const std::string*> fields[] = {
        {"acodec", &AOptions.AudioCodec},    {"vcodec", &AOptions.VideoCodec},
        {"scodec", &AOptions.SubtitleCodec}, {"apre", &AOptions.AudioPreset},
        {"vpre", &AOptions.VideoPreset},     {"spre", &AOptions.SubtitlePreset},
        {"s", &AOptions.FrameSize},          {"vf", &AOptions.VideoFilters},
    };
    for (const auto& [name, value] : fields)
        if (!value->empty())
            FDefaults.emplace_back(name, *value);

    for (const auto& [rawName, value] : SplitOptionText(AOptions.ExtOptions)) {
        std::string name = LowerAscii(rawName);
        if (value.empty() || !IsOneOf(name, kStreamChoiceNames))
            continue;
        // "vfilters" is folded into "vf", so both spellings share one default and match
        // Take("vf").
        if (name == "vfilters")
            name = "vf";
        // A record field wins over an extra line of the same name. For example, VideoCodec
        // "mpeg2video" with an extra line "vcodec=x" keeps "mpeg2video" as the default, but "x" is
        // still added as an entry.
        if (Default(name).empty())
            FDefaults.emplace_back(name, value);
        FEntries.emplace_back(name, value);
    }
}

// Returns the first matching default, or an empty string when there is none. The name is
// lowercased before the compare.
std::string TStreamOptionList::Default(const std::string& AName) const
{
    const std::string name = LowerAscii(AName);
    for (const auto& [key, value] : FDefaults)
        if (key == name)
            return value;
    return {};
}

// Uses up the first entry with that name, so each call moves on to the next one. With the entries
// "vcodec=a" and "vcodec=b" and no record field, the first Take sends a, the second sends b, and a
// third falls back to the default, a.
void TStreamOptionList::Take(TOptionSink& ASink, const std::string& AName)
{
    const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                                 [&AName](const TOptionLine& e) { return e.first == AName; });
    if (it == FEntries.end()) {
        SetIfNotEmpty(ASink, AName, Default(AName));
        return;
    }
    // The value is copied before erase, because erase invalidates it.
    const std::string value = it->second;
    FEntries.erase(it);
    ASink.SetOption(AName, value);
}

// Only the default of each stream choice is sent here. The later entries are for ApplyNewStreams.
void ApplyOutputOptions(TOptionSink& ASink, const TOutputOptions& AOptions,
                        const TStreamOptionList& AStreams, const void* ALogSender)
{
    // The target first: everything after it overrides what it set.
    ApplyTargetOptions(ASink, AOptions);
    // Codecs before presets: a preset is also looked up under its codec's name.
    for (const char* name : {"acodec", "vcodec", "scodec", "apre", "vpre", "spre"})
        SetIfNotEmpty(ASink, name, AStreams.Default(name));
    // Codec names are skipped here, since their defaults were just sent.
    ApplyExtOptions(ASink, AOptions.ExtOptions, false);
    // The record's fields come after the extra lines, so a field overrides an extra line of the
    // same name.
    ApplyRecordFields(ASink, AOptions, ALogSender);
    // The size after the crop bands, which are checked against the input.
    SetIfNotEmpty(ASink, "s", AStreams.Default("s"));
    // The default stored under "vf" is sent under the name "vfilters".
    SetIfNotEmpty(ASink, "vfilters", AStreams.Default("vf"));
}

// For each new-stream line, in text order, the stream's choices are taken first and then the line
// itself is sent. Each new stream then gets the next unused entries.
void ApplyNewStreams(TOptionSink& ASink, const TOutputOptions& AOptions,
                     TStreamOptionList& AStreams)
{
    struct TNewStream {
        const char* Line;
        std::initializer_list<const char*> Choices;
    };
    static const TNewStream kNewStreams[] = {
        {"newaudio", {"acodec", "apre"}},
        {"newvideo", {"vcodec", "vpre", "s", "vf"}},
        {"newsubtitle", {"scodec", "spre"}},
    };
    for (const auto& [rawName, value] : SplitOptionText(AOptions.ExtOptions)) {
        const std::string name = LowerAscii(rawName);
        for (const TNewStream& stream : kNewStreams) {
            if (name != stream.Line)
                continue;
            // The choices are sent before the new-stream line itself.
            for (const char* choice : stream.Choices)
                AStreams.Take(ASink, choice);
            // The line's value is sent even when it is empty.
            ASink.SetOption(name, value);
        }
    }
}

// Only "timestart", matched in any case, is pulled out; if it appears more than once, the last one
// wins. Every other line is kept for the extra options.
TInputOptions InputOptionsFromText(const std::string& AText)
{
    TInputOptions options;
    for (const TOptionLine& line : SplitOptionText(AText)) {
        if (LowerAscii(line.first) == "timestart")
            options.TimeStart = TimeFromText(line.second);
        else
            KeepLine(options.ExtOptions, line);
    }
    return options;
}

// "hook", "customhook" and "join" set their flags whatever their value. The two time lines are
// parsed, and all other lines are kept.
TOutputOptions OutputOptionsFromText(const std::string& AText)
{
    TOutputOptions options;
    for (const TOptionLine& line : SplitOptionText(AText)) {
        const std::string name = LowerAscii(line.first);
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
