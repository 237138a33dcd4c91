// The transcoder's option vocabulary: the dispatcher that routes each option
// name to a field or a handler, the direct setters, and the way to the
// libraries' option contexts for every other name.

#include <string_view>
#include <unordered_map>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace {

// An option value as text, and in the 8-bit form handed to the libraries.
struct TOptionArg {
    // The fields are references, so a TOptionArg is valid only while SetOption's arguments and its
    // local ansi string still exist.
    const std::string& Name;
    const std::string& Value;
    const std::string& Ansi;
};

// The system's 8-bit form of a text; a text it cannot hold stays as it is.
std::string AnsiText(const std::string& AText)
{
    // When the conversion fails, the UTF-8 text is passed on unchanged rather than dropped.
    return Utf8ToLocale(AText).value_or(AText);
}

int IntValue(const TOptionArg& AArg)
{
    // Parses the UTF-8 Value, not the 8-bit Ansi form.
    return StrToInt(AArg.Value);
}
float RealValue(const TOptionArg& AArg)
{
    return static_cast<float>(StrToFloat(AArg.Value));
}
// Only exactly "0" is false.
bool BoolValue(const TOptionArg& AArg)
{
    // An empty value, "1" and "yes" are all true. Only "0" turns a flag off.
    return AArg.Value != "0";
}

}  // namespace

// Used for options that have no effect here. It only logs the name.
void TCustomFFmpeg::LogIgnoredOption(const std::string& AName)
{
    GetFFLogger().Log(this, llInfo, "Do nothing: option - " + AName);
}

// The table is built once, on the first call, through a function-local static. Its keys are views
// of string literals, which live for the whole program. find converts the std::string name to a
// view without copying it.
void TCustomFFmpeg::SetOption(const std::string& AName, const std::string& AValue)
{
    using TAction = void (*)(TCustomFFmpeg & AFFmpeg, const TOptionArg& AArg);
    // Names are unique, so the first match is the only one. The lambdas are
    // written inside a member, so they reach the option fields.
    static const std::unordered_map<std::string_view, TAction> Actions = [] {
        // Informational and help options, as well as "i" and "y", are accepted and only logged.
        const TAction ignore = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            AFFmpeg.LogIgnoredOption(AArg.Name);
        };
        // Every pad option throws, whatever its value.
        const TAction pad = [](TCustomFFmpeg&, const TOptionArg&) {
            throw FFmpegException("Please use vfilters=pad");
        };
        // Shared by b, vb and ab. SetBitrate picks the audio or video context from the first
        // letter of the name.
        const TAction bitrate = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            AFFmpeg.SetBitrate(AArg.Name, AArg.Ansi);
        };
        // Shared by the four crop names. SetCrop uses the name to choose the band and the
        // dimension.
        const TAction crop = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            AFFmpeg.SetCrop(AArg.Name, IntValue(AArg));
        };
        // An empty filter text keeps the current filters. The UTF-8 Value is stored, not Ansi.
        const TAction vfilters = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            if (!AArg.Value.empty())
                AFFmpeg.Fvfilters = AArg.Value;
        };
        // Shared by absf, vbsf and sbsf. AddBitstreamFilter picks the list from the first letter
        // of the name.
        const TAction bsf = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            AFFmpeg.AddBitstreamFilter(AArg.Name, AArg.Ansi);
        };
        // Shared by the four preset names. ApplyPreset gets the UTF-8 Value.
        const TAction preset = [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
            AFFmpeg.ApplyPreset(AArg.Name, AArg.Value);
        };

        return std::unordered_map<std::string_view, TAction>{
            {"L", ignore},
            {"h", ignore},
            {"version", ignore},
            {"formats", ignore},
            {"codecs", ignore},
            {"bsfs", ignore},
            {"protocols", ignore},
            {"filters", ignore},
            {"loglevel",
             [](TCustomFFmpeg&, const TOptionArg& AArg) { GetFFLogger().OptLogLevel(AArg.Value); }},
            {"f",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) { AFFmpeg.SetFormat(AArg.Ansi); }},
            {"i", ignore},
            {"y", ignore},
            {"map", [](TCustomFFmpeg& AFFmpeg,
                       const TOptionArg& AArg) { AFFmpeg.AddStreamMap(AArg.Ansi); }},
            {"map_meta_data", [](TCustomFFmpeg& AFFmpeg,
                                 const TOptionArg& AArg) { AFFmpeg.AddMetaDataMap(AArg.Ansi); }},
            {"t",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 // SetRecordingTime ignores AV_NOPTS_VALUE and otherwise also sets
                 // FTotalOutputDuration.
                 AFFmpeg.SetRecordingTime(AFFmpeg.ParseTime(AArg.Name, AArg.Ansi, true));
             }},
            {"fs",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Flimit_filesize = StrToInt64(AArg.Value);
             }},
            {"ss",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 // Stored directly, without the AV_NOPTS_VALUE check that SetStartTime makes.
                 AFFmpeg.Fstart_time = AFFmpeg.ParseTime(AArg.Name, AArg.Ansi, true);
             }},
            {"itsoffset",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Finput_ts_offset = AFFmpeg.ParseTime(AArg.Name, AArg.Ansi, true);
             }},
            {"itsscale",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) { AFFmpeg.SetTsScale(AArg.Ansi); }},
            {"timestamp",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 // A date is parsed to microseconds and rounded to whole seconds, so 2400000
                 // becomes 2.
                 AFFmpeg.Frecording_timestamp =
                     Round(static_cast<double>(AFFmpeg.ParseTime(AArg.Name, AArg.Ansi, false)) /
                           1000000.0);
             }},
            {"metadata", [](TCustomFFmpeg& AFFmpeg,
                            const TOptionArg& AArg) { AFFmpeg.AddMetadataText(AArg.Ansi); }},
            {"dframes",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fmax_frames[AVMEDIA_TYPE_DATA] = IntValue(AArg);
             }},
            {"benchmark", ignore},
            {"timelimit",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg&) {
                 // Only a warning is logged; nothing is stored.
                 GetFFLogger().Log(&AFFmpeg, llWarning,
                                   "Warning: -timelimit not implemented on Windows");
             }},
            {"dump", [](TCustomFFmpeg& AFFmpeg,
                        const TOptionArg& AArg) { AFFmpeg.Fdo_pkt_dump = BoolValue(AArg); }},
            {"hex", [](TCustomFFmpeg& AFFmpeg,
                       const TOptionArg& AArg) { AFFmpeg.Fdo_hex_dump = BoolValue(AArg); }},
            {"re", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Frate_emu = BoolValue(AArg); }},
            {"loop_input", [](TCustomFFmpeg& AFFmpeg,
                              const TOptionArg& AArg) { AFFmpeg.Floop_input = BoolValue(AArg); }},
            {"loop_output", [](TCustomFFmpeg& AFFmpeg,
                               const TOptionArg& AArg) { AFFmpeg.Floop_output = IntValue(AArg); }},
            {"v", [](TCustomFFmpeg& AFFmpeg,
                     const TOptionArg& AArg) { AFFmpeg.SetVerbose(IntValue(AArg)); }},
            {"target",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) { AFFmpeg.SetTarget(AArg.Value); }},
            {"threads",
             [](TCustomFFmpeg&, const TOptionArg& AArg) {
                 // Any value for threads throws.
                 throw FFmpegException("TODO: option - " + AArg.Name);
             }},
            {"vsync", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fvideo_sync_method = IntValue(AArg); }},
            {"async", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Faudio_sync_method = IntValue(AArg); }},
            {"adrift_threshold",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Faudio_drift_threshold = RealValue(AArg);
             }},
            {"vglobal",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fvideo_global_header = IntValue(AArg);
             }},
            {"copyts", [](TCustomFFmpeg& AFFmpeg, const TOptionArg&) { AFFmpeg.Fcopy_ts = true; }},
            {"shortest", [](TCustomFFmpeg& AFFmpeg,
                            const TOptionArg& AArg) { AFFmpeg.Fopt_shortest = BoolValue(AArg); }},
            {"dts_delta_threshold",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fdts_delta_threshold = RealValue(AArg);
             }},
            {"programid", [](TCustomFFmpeg& AFFmpeg,
                             const TOptionArg& AArg) { AFFmpeg.Fopt_programid = IntValue(AArg); }},
            {"xerror",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg&) { AFFmpeg.Fexit_on_error = true; }},
            {"copyinkf",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fcopy_initial_nonkeyframes = IntValue(AArg);
             }},
            {"b", bitrate},
            {"vb", bitrate},
            {"vframes",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fmax_frames[AVMEDIA_TYPE_VIDEO] = IntValue(AArg);
             }},
            {"r", [](TCustomFFmpeg& AFFmpeg,
                     const TOptionArg& AArg) { AFFmpeg.SetFrameRate(AArg.Ansi); }},
            {"s", [](TCustomFFmpeg& AFFmpeg,
                     const TOptionArg& AArg) { AFFmpeg.SetFrameSize(AArg.Ansi); }},
            {"aspect", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.SetFrameAspectRatio(AArg.Value); }},
            {"pix_fmt", [](TCustomFFmpeg& AFFmpeg,
                           const TOptionArg& AArg) { AFFmpeg.SetPixelFormat(AArg.Ansi); }},
            {"croptop", crop},
            {"cropbottom", crop},
            {"cropleft", crop},
            {"cropright", crop},
            {"padtop", pad},
            {"padbottom", pad},
            {"padleft", pad},
            {"padright", pad},
            {"padcolor", pad},
            {"intra", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fintra_only = BoolValue(AArg); }},
            {"vn", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Fvideo_disable = BoolValue(AArg); }},
            {"vdt", [](TCustomFFmpeg& AFFmpeg,
                       const TOptionArg& AArg) { AFFmpeg.Fvideo_discard = IntValue(AArg); }},
            {"qscale", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.SetQScale(StrToFloat(AArg.Value)); }},
            {"rc_override",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fvideo_rc_override_string = AArg.Ansi;
             }},
            {"vcodec", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.SetVideoCodec(AArg.Ansi); }},
            {"me_threshold",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fme_threshold = IntValue(AArg);
             }},
            {"sameq", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fsame_quality = BoolValue(AArg); }},
            {"pass", [](TCustomFFmpeg& AFFmpeg,
                        const TOptionArg& AArg) { AFFmpeg.SetPass(IntValue(AArg)); }},
            {"passlogfile",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fpass_logfilename_prefix = AArg.Ansi;
             }},
            {"deinterlace",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fdo_deinterlace = BoolValue(AArg);
             }},
            {"psnr", [](TCustomFFmpeg& AFFmpeg,
                        const TOptionArg& AArg) { AFFmpeg.Fdo_psnr = BoolValue(AArg); }},
            {"vstats",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg&) { AFFmpeg.SetVideoStatsFile(); }},
            {"vstats_file", [](TCustomFFmpeg& AFFmpeg,
                               const TOptionArg& AArg) { AFFmpeg.Fvstats_filename = AArg.Ansi; }},
            {"vhook", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.AddVideoHook(AArg.Ansi); }},
            {"vfilters", vfilters},
            {"vf", vfilters},
            {"intra_matrix",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetMatrix(AFFmpeg.Fintra_matrix, AArg.Ansi);
             }},
            {"inter_matrix",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetMatrix(AFFmpeg.Finter_matrix, AArg.Ansi);
             }},
            {"top", [](TCustomFFmpeg& AFFmpeg,
                       const TOptionArg& AArg) { AFFmpeg.Ftop_field_first = IntValue(AArg); }},
            {"dc", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Fintra_dc_precision = IntValue(AArg); }},
            {"vtag",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetCodecTag(AVMEDIA_TYPE_VIDEO, AArg.Ansi);
             }},
            {"newvideo", [](TCustomFFmpeg& AFFmpeg,
                            const TOptionArg&) { AFFmpeg.NewOutputStream(AVMEDIA_TYPE_VIDEO); }},
            {"vlang", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fvideo_language = AArg.Value; }},
            {"qphist", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.Fqp_hist = BoolValue(AArg); }},
            {"force_fps", [](TCustomFFmpeg& AFFmpeg,
                             const TOptionArg& AArg) { AFFmpeg.Fforce_fps = BoolValue(AArg); }},
            {"streamid",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetStreamIdText(AArg.Name, AArg.Value);
             }},
            {"ab", bitrate},
            {"aframes",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.Fmax_frames[AVMEDIA_TYPE_AUDIO] = IntValue(AArg);
             }},
            {"aq", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Faudio_qscale = RealValue(AArg); }},
            {"ar",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 // A rate of zero or less keeps the current sample rate.
                 if (const int rate = IntValue(AArg); rate > 0)
                     AFFmpeg.Faudio_sample_rate = rate;
             }},
            {"ac",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 // A channel count of zero or less keeps the current count.
                 if (const int channels = IntValue(AArg); channels > 0)
                     AFFmpeg.Faudio_channels = channels;
             }},
            {"an", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Faudio_disable = BoolValue(AArg); }},
            {"acodec", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.SetAudioCodec(AArg.Ansi); }},
            {"atag",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetCodecTag(AVMEDIA_TYPE_AUDIO, AArg.Ansi);
             }},
            {"vol", [](TCustomFFmpeg& AFFmpeg,
                       const TOptionArg& AArg) { AFFmpeg.Faudio_volume = IntValue(AArg); }},
            {"newaudio", [](TCustomFFmpeg& AFFmpeg,
                            const TOptionArg&) { AFFmpeg.NewOutputStream(AVMEDIA_TYPE_AUDIO); }},
            {"alang", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Faudio_language = AArg.Value; }},
            {"sample_fmt", [](TCustomFFmpeg& AFFmpeg,
                              const TOptionArg& AArg) { AFFmpeg.SetSampleFormat(AArg.Ansi); }},
            {"sn", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Fsubtitle_disable = BoolValue(AArg); }},
            {"scodec", [](TCustomFFmpeg& AFFmpeg,
                          const TOptionArg& AArg) { AFFmpeg.SetSubtitleCodec(AArg.Ansi); }},
            {"newsubtitle",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg&) {
                 AFFmpeg.NewOutputStream(AVMEDIA_TYPE_SUBTITLE);
             }},
            {"slang", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fsubtitle_language = AArg.Value; }},
            {"stag",
             [](TCustomFFmpeg& AFFmpeg, const TOptionArg& AArg) {
                 AFFmpeg.SetCodecTag(AVMEDIA_TYPE_SUBTITLE, AArg.Ansi);
             }},
            {"vc", [](TCustomFFmpeg& AFFmpeg,
                      const TOptionArg& AArg) { AFFmpeg.Fvideo_channel = IntValue(AArg); }},
            {"tvstd", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Fvideo_standard = AArg.Ansi; }},
            {"isync", [](TCustomFFmpeg& AFFmpeg,
                         const TOptionArg& AArg) { AFFmpeg.Finput_sync = BoolValue(AArg); }},
            {"muxdelay", [](TCustomFFmpeg& AFFmpeg,
                            const TOptionArg& AArg) { AFFmpeg.Fmux_max_delay = RealValue(AArg); }},
            {"muxpreload", [](TCustomFFmpeg& AFFmpeg,
                              const TOptionArg& AArg) { AFFmpeg.Fmux_preload = RealValue(AArg); }},
            {"absf", bsf},
            {"vbsf", bsf},
            {"sbsf", bsf},
            {"apre", preset},
            {"vpre", preset},
            {"spre", preset},
            {"fpre", preset},
        };
    }();

    // The 8-bit form is made once for every call, including names whose handler reads the UTF-8
    // Value instead.
    const std::string ansi = AnsiText(AValue);
    const auto it = Actions.find(AName);
    if (it == Actions.end()) {
        // Unknown names are the libraries' business; their refusal is logged
        // by the option store.
        SetAVOption(AnsiText(AName), ansi);
        return;
    }
    // The handler receives the name, the UTF-8 value and its 8-bit form together.
    it->second(*this, TOptionArg{AName, AValue, ansi});
}

bool TCustomFFmpeg::SetAVOption(const std::string& AName, const std::string& AValue)
{
    return SetFFOption(FOptions, AName, AValue);
}

// The number is passed to the option store as decimal text, for example 25 as "25".
bool TCustomFFmpeg::SetAVOptionInt(const std::string& AName, int AValue)
{
    return SetAVOption(AName, std::to_string(AValue));
}

void TCustomFFmpeg::SetVerbose(int AValue)
{
    Fverbose = AValue;
}

void TCustomFFmpeg::SetStartTime(int64_t AValue)
{
    // AV_NOPTS_VALUE leaves the start time unchanged.
    if (AValue != AV_NOPTS_VALUE)
        Fstart_time = AValue;
}

void TCustomFFmpeg::SetRecordingTime(int64_t AValue)
{
    if (AValue == AV_NOPTS_VALUE)
        return;
    Frecording_time = AValue;
    FTotalOutputDuration = AValue;
}

// A negative id is ignored, while 0 is stored.
void TCustomFFmpeg::SetProgramID(int AValue)
{
    if (AValue >= 0)
        Fopt_programid = AValue;
}

// A negative volume is ignored.
void TCustomFFmpeg::SetAudioVolume(int AValue)
{
    if (AValue >= 0)
        Faudio_volume = AValue;
}

void TCustomFFmpeg::SetAudioSyncMethod(int AValue)
{
    Faudio_sync_method = AValue;
}

void TCustomFFmpeg::SetVideoSyncMethod(int AValue)
{
    Fvideo_sync_method = AValue;
}

// A value of zero or less is ignored here, while the muxdelay option stores any value it parses.
void TCustomFFmpeg::SetMuxMaxDelay(float AValue)
{
    if (AValue > 0)
        Fmux_max_delay = AValue;
}

// A value of zero or less is ignored here, while the muxpreload option stores any value it parses.
void TCustomFFmpeg::SetMuxPreload(float AValue)
{
    if (AValue > 0)
        Fmux_preload = AValue;
}

void TCustomFFmpeg::AddMetadata(const std::string& AKey, const std::string& AValue)
{
    // Entries keep their order, and a repeated key is added again rather than replacing the
    // earlier one.
    Fmetadata.emplace_back(AKey, AValue);
}
