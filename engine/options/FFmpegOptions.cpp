// The transcoder's option vocabulary: the dispatcher that routes each option
// name to a field or a handler, the direct setters, and the way to the
// libraries' option contexts for every other name.

#include <string_view>
#include <unordered_map>

#include "engine/transcoder/FFmpeg.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace {

// An option value as text, and in the 8-bit form handed to the libraries.
struct TOptionArg {
    // The fields are references to the caller's strings, so a TOptionArg is only valid while that
    // call to SetOption runs. Value is the raw text and Ansi is its 8-bit form; each action picks
    // the one its setter expects.
    const std::string& Name;
    const std::string& Value;
    const std::string& Ansi;
};

// The system's 8-bit form of a text; a text it cannot hold stays as it is.
std::string AnsiText(const std::string& AText)
{
    // Utf8ToLocale gives an empty optional when the text has no 8-bit form, and value_or then
    // passes the original UTF-8 bytes through unchanged.
    return Utf8ToLocale(AText).value_or(AText);
}

// IntValue and RealValue parse the raw Value rather than Ansi. RealValue narrows the double to
// float for float fields such as the audio drift threshold.
int IntValue(const TOptionArg& A) { return StrToInt(A.Value); }
float RealValue(const TOptionArg& A) { return static_cast<float>(StrToFloat(A.Value)); }
// Only exactly "0" is false.
bool BoolValue(const TOptionArg& A) { return A.Value != "0"; }

}  // namespace

// Used by the names that are accepted but have no effect here, such as "h", "version", "i" and
// "y". It logs at info level with this object as the sender, so the dropped option still shows in
// the log.
void TCustomFFmpeg::LogIgnoredOption(const std::string& AName)
{
    GetFFLogger().Log(this, llInfo, "Do nothing: option - " + AName);
}

// Looks up the name exactly as given, so case matters: "VCodec" is not "vcodec". A known name runs
// its action. Any other name goes to the libraries' option store, with both the name and the value
// in the 8-bit form.
void TCustomFFmpeg::SetOption(const std::string& AName, const std::string& AValue)
{
    using TAction = void (*)(TCustomFFmpeg& F, const TOptionArg& A);
    // Names are unique, so the first match is the only one. The lambdas are
    // written inside a member, so they reach the option fields.
    static const std::unordered_map<std::string_view, TAction> Actions = [] {
        // The ignore action: the name is logged and nothing else changes, so these names never
        // reach the libraries.
        const TAction ignore = [](TCustomFFmpeg& F, const TOptionArg& A) { F.LogIgnoredOption(A.Name); };
        // Every pad name throws before anything is set. This points the user to the vfilters form
        // instead.
        const TAction pad = [](TCustomFFmpeg&, const TOptionArg&) {
            throw FFmpegException("Please use vfilters=pad");
        };
        // Shared by "b", "vb" and "ab". The name is passed on so SetBitrate can tell which
        // stream's rate it is setting; the value goes in its 8-bit form.
        const TAction bitrate = [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetBitrate(A.Name, A.Ansi); };
        // Shared by the four crop names. The name tells SetCrop which side to crop, and the value
        // is read as an int.
        const TAction crop = [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetCrop(A.Name, IntValue(A)); };
        // An empty value keeps the filter chain set earlier. A non-empty one replaces it with the
        // raw text, not the 8-bit form.
        const TAction vfilters = [](TCustomFFmpeg& F, const TOptionArg& A) {
            if (!A.Value.empty())
                F.Fvfilters = A.Value;
        };
        // Shared by "absf", "vbsf" and "sbsf". The name tells AddBitstreamFilter which stream type
        // the filter is for.
        const TAction bsf = [](TCustomFFmpeg& F, const TOptionArg& A) { F.AddBitstreamFilter(A.Name, A.Ansi); };
        // Shared by the four preset names. Unlike most actions, it hands on the raw value rather
        // than the 8-bit form.
        const TAction preset = [](TCustomFFmpeg& F, const TOptionArg& A) { F.ApplyPreset(A.Name, A.Value); };

        // The keys are string_views over string literals, so they stay valid for the life of this
        // static map. find is called with a std::string, which converts to string_view.
        return std::unordered_map<std::string_view, TAction>{
            {"L", ignore},
            {"h", ignore},
            {"version", ignore},
            {"formats", ignore},
            {"codecs", ignore},
            {"bsfs", ignore},
            {"protocols", ignore},
            {"filters", ignore},
            {"loglevel", [](TCustomFFmpeg&, const TOptionArg& A) { GetFFLogger().OptLogLevel(A.Value); }},
            {"f", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetFormat(A.Ansi); }},
            {"i", ignore},
            {"y", ignore},
            {"map", [](TCustomFFmpeg& F, const TOptionArg& A) { F.AddStreamMap(A.Ansi); }},
            {"map_meta_data", [](TCustomFFmpeg& F, const TOptionArg& A) { F.AddMetaDataMap(A.Ansi); }},
            {"t", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetRecordingTime(F.ParseTime(A.Name, A.Ansi, true)); }},
            {"fs", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Flimit_filesize = StrToInt64(A.Value); }},
            {"ss", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fstart_time = F.ParseTime(A.Name, A.Ansi, true); }},
            {"itsoffset",
             [](TCustomFFmpeg& F, const TOptionArg& A) { F.Finput_ts_offset = F.ParseTime(A.Name, A.Ansi, true); }},
            {"itsscale", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetTsScale(A.Ansi); }},
            {"timestamp",
             [](TCustomFFmpeg& F, const TOptionArg& A) {
                 // The parsed time is divided by one million and rounded. For example, a parsed
                 // value of 3,400,000 gives 3. The false flag, unlike the true flag used for "t",
                 // "ss" and "itsoffset", asks ParseTime for a point in time rather than a
                 // duration.
                 F.Frecording_timestamp = Round(static_cast<double>(F.ParseTime(A.Name, A.Ansi, false)) / 1000000.0);
             }},
            {"metadata", [](TCustomFFmpeg& F, const TOptionArg& A) { F.AddMetadataText(A.Ansi); }},
            {"dframes", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fmax_frames[AVMEDIA_TYPE_DATA] = IntValue(A); }},
            {"benchmark", ignore},
            {"timelimit",
             [](TCustomFFmpeg& F, const TOptionArg&) {
                 // Only a warning is logged, and the value is never read.
                 GetFFLogger().Log(&F, llWarning, "Warning: -timelimit not implemented on Windows");
             }},
            {"dump", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fdo_pkt_dump = BoolValue(A); }},
            {"hex", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fdo_hex_dump = BoolValue(A); }},
            {"re", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Frate_emu = BoolValue(A); }},
            {"loop_input", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Floop_input = BoolValue(A); }},
            {"loop_output", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Floop_output = IntValue(A); }},
            {"v", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetVerbose(IntValue(A)); }},
            {"target", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetTarget(A.Value); }},
            {"threads",
             [](TCustomFFmpeg&, const TOptionArg& A) { throw FFmpegException("TODO: option - " + A.Name); }},
            {"vsync", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_sync_method = IntValue(A); }},
            {"async", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_sync_method = IntValue(A); }},
            {"adrift_threshold", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_drift_threshold = RealValue(A); }},
            {"vglobal", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_global_header = IntValue(A); }},
            {"copyts", [](TCustomFFmpeg& F, const TOptionArg&) { F.Fcopy_ts = true; }},
            {"shortest", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fopt_shortest = BoolValue(A); }},
            {"dts_delta_threshold",
             [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fdts_delta_threshold = RealValue(A); }},
            {"programid", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fopt_programid = IntValue(A); }},
            {"xerror", [](TCustomFFmpeg& F, const TOptionArg&) { F.Fexit_on_error = true; }},
            {"copyinkf", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fcopy_initial_nonkeyframes = IntValue(A); }},
            {"b", bitrate},
            {"vb", bitrate},
            {"vframes", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fmax_frames[AVMEDIA_TYPE_VIDEO] = IntValue(A); }},
            {"r", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetFrameRate(A.Ansi); }},
            {"s", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetFrameSize(A.Ansi); }},
            {"aspect", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetFrameAspectRatio(A.Value); }},
            {"pix_fmt", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetPixelFormat(A.Ansi); }},
            {"croptop", crop},
            {"cropbottom", crop},
            {"cropleft", crop},
            {"cropright", crop},
            {"padtop", pad},
            {"padbottom", pad},
            {"padleft", pad},
            {"padright", pad},
            {"padcolor", pad},
            {"intra", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fintra_only = BoolValue(A); }},
            {"vn", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_disable = BoolValue(A); }},
            {"vdt", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_discard = IntValue(A); }},
            {"qscale", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetQScale(StrToFloat(A.Value)); }},
            {"rc_override", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_rc_override_string = A.Ansi; }},
            {"vcodec", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetVideoCodec(A.Ansi); }},
            {"me_threshold", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fme_threshold = IntValue(A); }},
            {"sameq", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fsame_quality = BoolValue(A); }},
            {"pass", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetPass(IntValue(A)); }},
            {"passlogfile", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fpass_logfilename_prefix = A.Ansi; }},
            {"deinterlace", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fdo_deinterlace = BoolValue(A); }},
            {"psnr", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fdo_psnr = BoolValue(A); }},
            {"vstats", [](TCustomFFmpeg& F, const TOptionArg&) { F.SetVideoStatsFile(); }},
            {"vstats_file", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvstats_filename = A.Ansi; }},
            {"vhook", [](TCustomFFmpeg& F, const TOptionArg& A) { F.AddVideoHook(A.Ansi); }},
            {"vfilters", vfilters},
            {"vf", vfilters},
            {"intra_matrix", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetMatrix(F.Fintra_matrix, A.Ansi); }},
            {"inter_matrix", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetMatrix(F.Finter_matrix, A.Ansi); }},
            {"top", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Ftop_field_first = IntValue(A); }},
            {"dc", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fintra_dc_precision = IntValue(A); }},
            {"vtag", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetCodecTag(AVMEDIA_TYPE_VIDEO, A.Ansi); }},
            {"newvideo", [](TCustomFFmpeg& F, const TOptionArg&) { F.NewOutputStream(AVMEDIA_TYPE_VIDEO); }},
            {"vlang", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_language = A.Value; }},
            {"qphist", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fqp_hist = BoolValue(A); }},
            {"force_fps", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fforce_fps = BoolValue(A); }},
            {"streamid", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetStreamIdText(A.Name, A.Value); }},
            {"ab", bitrate},
            {"aframes", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fmax_frames[AVMEDIA_TYPE_AUDIO] = IntValue(A); }},
            {"aq", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_qscale = RealValue(A); }},
            {"ar",
             [](TCustomFFmpeg& F, const TOptionArg& A) {
                 // A rate of 0 or below is dropped, and the previous sample rate stays.
                 if (const int rate = IntValue(A); rate > 0)
                     F.Faudio_sample_rate = rate;
             }},
            {"ac",
             [](TCustomFFmpeg& F, const TOptionArg& A) {
                 // As with "ar", a channel count of 0 or below leaves the previous count in place.
                 if (const int channels = IntValue(A); channels > 0)
                     F.Faudio_channels = channels;
             }},
            {"an", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_disable = BoolValue(A); }},
            {"acodec", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetAudioCodec(A.Ansi); }},
            {"atag", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetCodecTag(AVMEDIA_TYPE_AUDIO, A.Ansi); }},
            {"vol", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_volume = IntValue(A); }},
            {"newaudio", [](TCustomFFmpeg& F, const TOptionArg&) { F.NewOutputStream(AVMEDIA_TYPE_AUDIO); }},
            {"alang", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Faudio_language = A.Value; }},
            {"sample_fmt", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetSampleFormat(A.Ansi); }},
            {"sn", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fsubtitle_disable = BoolValue(A); }},
            {"scodec", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetSubtitleCodec(A.Ansi); }},
            {"newsubtitle", [](TCustomFFmpeg& F, const TOptionArg&) { F.NewOutputStream(AVMEDIA_TYPE_SUBTITLE); }},
            {"slang", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fsubtitle_language = A.Value; }},
            {"stag", [](TCustomFFmpeg& F, const TOptionArg& A) { F.SetCodecTag(AVMEDIA_TYPE_SUBTITLE, A.Ansi); }},
            {"vc", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_channel = IntValue(A); }},
            {"tvstd", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fvideo_standard = A.Ansi; }},
            {"isync", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Finput_sync = BoolValue(A); }},
            {"muxdelay", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fmux_max_delay = RealValue(A); }},
            {"muxpreload", [](TCustomFFmpeg& F, const TOptionArg& A) { F.Fmux_preload = RealValue(A); }},
            {"absf", bsf},
            {"vbsf", bsf},
            {"sbsf", bsf},
            {"apre", preset},
            {"vpre", preset},
            {"spre", preset},
            {"fpre", preset},
        };
    }();

    // Converted once, before the lookup, because many actions and the library path all use the
    // 8-bit form.
    const std::string ansi = AnsiText(AValue);
    const auto it = Actions.find(AName);
    if (it == Actions.end()) {
        // Unknown names are the libraries' business; their refusal is logged
        // by the option store.
        SetAVOption(AnsiText(AName), ansi);
        // SetAVOption's result is discarded; a failed library option does not stop the caller.
        return;
    }
    // The temporary TOptionArg refers to AName, AValue and the local ansi, all of which outlive
    // this call.
    it->second(*this, TOptionArg{AName, AValue, ansi});
}

// Hands the pair to the option store kept in FOptions. It returns false when no library context
// takes the name or the value is refused.
bool TCustomFFmpeg::SetAVOption(const std::string& AName, const std::string& AValue)
{
    return SetFFOption(FOptions, AName, AValue);
}

bool TCustomFFmpeg::SetAVOptionInt(const std::string& AName, int AValue)
{
    // Sends the number as decimal text, so 1150000 becomes "1150000".
    return SetAVOption(AName, std::to_string(AValue));
}

void TCustomFFmpeg::SetVerbose(int AValue)
{
    // Stored as given, with no range check.
    Fverbose = AValue;
}

void TCustomFFmpeg::SetStartTime(int64_t AValue)
{
    // AV_NOPTS_VALUE means no time was given, so the earlier start time stays.
    if (AValue != AV_NOPTS_VALUE)
        Fstart_time = AValue;
}

void TCustomFFmpeg::SetRecordingTime(int64_t AValue)
{
    if (AValue == AV_NOPTS_VALUE)
        return;
    // Recording time and total output duration are set together, so both hold the same value after
    // each call.
    Frecording_time = AValue;
    FTotalOutputDuration = AValue;
}

void TCustomFFmpeg::SetProgramID(int AValue)
{
    // A negative id is dropped here. The "programid" entry in SetOption writes the field directly
    // and skips this check.
    if (AValue >= 0)
        Fopt_programid = AValue;
}

void TCustomFFmpeg::SetAudioVolume(int AValue)
{
    // A negative volume leaves the earlier one. The "vol" action in SetOption stores any int.
    if (AValue >= 0)
        Faudio_volume = AValue;
}

void TCustomFFmpeg::SetAudioSyncMethod(int AValue)
{
    // Stored as given, with no range check.
    Faudio_sync_method = AValue;
}

void TCustomFFmpeg::SetVideoSyncMethod(int AValue)
{
    // Stored as given, with no range check.
    Fvideo_sync_method = AValue;
}

void TCustomFFmpeg::SetMuxMaxDelay(float AValue)
{
    // Only a positive delay is kept. The "muxdelay" action in SetOption writes the field without
    // this test.
    if (AValue > 0)
        Fmux_max_delay = AValue;
}

void TCustomFFmpeg::SetMuxPreload(float AValue)
{
    // Only a positive preload is kept. The "muxpreload" action in SetOption writes the field
    // without this test.
    if (AValue > 0)
        Fmux_preload = AValue;
}

void TCustomFFmpeg::AddMetadata(const std::string& AKey, const std::string& AValue)
{
    // Appends the pair. Repeated keys are all kept, in the order they were added.
    Fmetadata.emplace_back(AKey, AValue);
}
