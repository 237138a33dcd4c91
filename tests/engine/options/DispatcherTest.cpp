// The dispatcher converts each value by its option's kind and stores it, hands
// structured values to their handlers, logs or refuses the options it does
// not act on, and gives every other name to the libraries' option contexts.

#include <functional>
#include <string>

#include "platform/Exceptions.h"
#include "tests/engine/options/OptionsTestSupport.h"

namespace {

using TField = std::function<std::string(const TTranscoderState&)>;

// The Text overloads give every state field a string form, so one case table can hold fields of
// different types with one expected text per row.
std::string Text(bool v)
{
    return v ? "true" : "false";
}
std::string Text(int v)
{
    return std::to_string(v);
}
std::string Text(int64_t v)
{
    return std::to_string(v);
}
// std::to_string prints a float with six decimals, which is why the real rows expect "0.250000"
// and "-1.000000".
std::string Text(float v)
{
    return std::to_string(v);
}

}  // namespace

TEST(Dispatcher, StoresEachValueByItsKind)
{
    // Each row names an option, the text it is given, a reader for the one state field it should
    // change, and that field's expected text.
    const struct {
        const char* name;
        const char* value;
        TField field;
        const char* expected;
    } cases[] = {
        // Booleans: only exactly "0" is false.
        {"dump", "", [](auto& s) { return Text(s.Fdo_pkt_dump); }, "true"},
        {"dump", "0", [](auto& s) { return Text(s.Fdo_pkt_dump); }, "false"},
        {"dump", "false", [](auto& s) { return Text(s.Fdo_pkt_dump); }, "true"},
        {"hex", "no", [](auto& s) { return Text(s.Fdo_hex_dump); }, "true"},
        {"an", "1", [](auto& s) { return Text(s.Faudio_disable); }, "true"},
        {"vn", "0", [](auto& s) { return Text(s.Fvideo_disable); }, "false"},
        // Flags ignore their value.
        {"copyts", "0", [](auto& s) { return Text(s.Fcopy_ts); }, "true"},
        {"xerror", "0", [](auto& s) { return Text(s.Fexit_on_error); }, "true"},
        // Integers, hexadecimal included; 64-bit sizes.
        {"vsync", "2", [](auto& s) { return Text(s.Fvideo_sync_method); }, "2"},
        {"vdt", "$30", [](auto& s) { return Text(s.Fvideo_discard); }, "48"},
        {"vframes", "0x10", [](auto& s) { return Text(s.Fmax_frames[0]); }, "16"},
        {"aframes", "7", [](auto& s) { return Text(s.Fmax_frames[1]); }, "7"},
        {"dframes", "3", [](auto& s) { return Text(s.Fmax_frames[2]); }, "3"},
        {"fs", "5000000000", [](auto& s) { return Text(s.Flimit_filesize); }, "5000000000"},
        {"programid", "-3", [](auto& s) { return Text(s.Fopt_programid); }, "-3"},
        {"vol", "-5", [](auto& s) { return Text(s.Faudio_volume); }, "-5"},
        {"ar", "0", [](auto& s) { return Text(s.Faudio_sample_rate); }, "44100"},
        {"ac", "6", [](auto& s) { return Text(s.Faudio_channels); }, "6"},
        // Reals, stored without a lower bound.
        {"adrift_threshold", "0.25", [](auto& s) { return Text(s.Faudio_drift_threshold); },
         "0.250000"},
        {"muxdelay", "-1", [](auto& s) { return Text(s.Fmux_max_delay); }, "-1.000000"},
        // Texts: languages as given, filters only when not empty.
        {"vlang", "中文", [](auto& s) { return s.Fvideo_language; }, "中文"},
        {"vf", "", [](auto& s) { return s.Fvfilters; }, ""},
        {"vfilters", "hflip", [](auto& s) { return s.Fvfilters; }, "hflip"},
        {"passlogfile", "pass", [](auto& s) { return s.Fpass_logfilename_prefix; }, "pass"},
        {"f", "pgmyuv",
         [](auto& s) { return s.Flast_asked_format + Text(s.Fpgmyuv_compatibility_hack); },
         "image21"},
        // Times: durations in microseconds, dates in whole seconds.
        {"ss", "1:02.5", [](auto& s) { return Text(s.Fstart_time); }, "62500000"},
        {"itsoffset", "-2", [](auto& s) { return Text(s.Finput_ts_offset); }, "-2000000"},
        {"timestamp", "1970-01-02T00:00:00.6Z",
         [](auto& s) { return Text(s.Frecording_timestamp); }, "86401"},
        {"sample_fmt", "fltp", [](auto& s) { return Text(s.Faudio_sample_fmt); }, "8"},
        {"sample_fmt", "nonesuch", [](auto& s) { return Text(s.Faudio_sample_fmt); }, "-1"},
        // A capital F is no option of ours: it goes to the libraries.
        {"F", "avi", [](auto& s) { return s.Flast_asked_format; }, ""},
    };
    // Each case gets a fresh transcoder, so every row is checked against the default state and no
    // earlier row's setting can leak into it.
    for (const auto& c : cases) {
        TOptionsTranscoder ffmpeg;
        ffmpeg.SetOption(c.name, c.value);
        // The streamed name=value is added to a failure message, so a broken row can be told apart
        // from its neighbours that use the same option.
        EXPECT_EQ(c.field(ffmpeg.State()), c.expected) << c.name << "=" << c.value;
    }
}

// A value that fails to convert raises EConvertError with the converter's message, and a refused
// option raises FFmpegException; in both cases the fields keep their defaults.
TEST(Dispatcher, BadValuesAndRefusedOptionsChangeNothing)
{
    const struct {
        const char* name;
        const char* value;
        const char* message;
    } conversions[] = {
        {"vsync", "x", "'x' is not a valid integer value"},
        {"fs", "1e9", "'1e9' is not a valid integer value"},
        {"adrift_threshold", "abc", "'abc' is not a valid floating point value"},
    };
    for (const auto& c : conversions) {
        TOptionsTranscoder ffmpeg;
        // Raised returns the what() text, so the whole message is compared, not only the exception
        // type.
        EXPECT_EQ(Raised<EConvertError>([&] { ffmpeg.SetOption(c.name, c.value); }), c.message)
            << c.name;
        // The defaults checked here are -1 for vsync, 0 for the file size limit and 0.1 for the
        // drift threshold; a failed conversion must not leave a partial value in any of them.
        EXPECT_EQ(ffmpeg.State().Fvideo_sync_method, -1);
        EXPECT_EQ(ffmpeg.State().Flimit_filesize, 0);
        EXPECT_FLOAT_EQ(ffmpeg.State().Faudio_drift_threshold, 0.1f);
    }

    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"threads", "TODO: option - threads"},
        {"padtop", "Please use vfilters=pad"},
        {"padcolor", "Please use vfilters=pad"},
        {"pass", "pass number can be only 1 or 2"},
        {"newaudio", "At least one output file must be specified"},
        {"newvideo", "At least one output file must be specified"},
    };
    // Every refused option is given "3", which is also outside the allowed pass numbers 1 and 2,
    // yet Fdo_pass must stay 0.
    for (const auto& c : refused) {
        TOptionsTranscoder ffmpeg;
        EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption(c.name, "3"); }), c.message)
            << c.name;
        EXPECT_EQ(ffmpeg.State().Fdo_pass, 0);
    }
}

// The listed options are only logged at info level and change no state; timelimit is logged as a
// warning instead.
TEST(Dispatcher, IgnoredOptionsOnlyLog)
{
    TLogLines log;
    TOptionsTranscoder ffmpeg;
    for (const char* name : {"L", "h", "version", "formats", "codecs", "bsfs", "protocols",
                             "filters", "i", "y", "benchmark"})
        ffmpeg.SetOption(name, "x");
    ffmpeg.SetOption("timelimit", "10");
    const auto lines = log.Take();
    const std::vector<std::string> expected{
        "Do nothing: option - L",         "Do nothing: option - h",
        "Do nothing: option - version",   "Do nothing: option - formats",
        "Do nothing: option - codecs",    "Do nothing: option - bsfs",
        "Do nothing: option - protocols", "Do nothing: option - filters",
        "Do nothing: option - i",         "Do nothing: option - y",
        "Do nothing: option - benchmark"};
    EXPECT_EQ(TextsAt(lines, llInfo), expected);
    EXPECT_EQ(TextsAt(lines, llWarning),
              std::vector<std::string>{"Warning: -timelimit not implemented on Windows"});
    // Each collected line must name this transcoder as its sender, so the log can tell which
    // transcoder an option belongs to.
    for (const auto& line : lines)
        EXPECT_EQ(line.Sender, &ffmpeg);
}

// Names the dispatcher does not know are handed to the option contexts: g goes to the video
// context and muxrate to the format context.
TEST(Dispatcher, UnknownNamesReachTheOptionContexts)
{
    TOptionsTranscoder ffmpeg;
    ffmpeg.SetOption("g", "12");
    ffmpeg.SetOption("muxrate", "10080000");
    ffmpeg.SetOption("nonesuch", "1");  // dropped without a failure
    EXPECT_EQ(ffmpeg.Held(ocVideo, "g"), "12");
    EXPECT_EQ(ffmpeg.Held(ocFormat, "muxrate"), "10080000");
    // SetAVOptionInt stores the integer as its decimal text, which Held then reads back; an
    // unknown name makes SetAVOption return false.
    EXPECT_TRUE(ffmpeg.SetAVOptionInt("bufsize", 1835008));
    EXPECT_EQ(ffmpeg.Held(ocVideo, "bufsize"), "1835008");
    EXPECT_FALSE(ffmpeg.SetAVOption("nonesuch", "1"));
}

// The direct setters drop values outside their range, so every field below keeps its default:
// volume 256, program id 0, mux delay 0.7, preload 0.5, start time 0, and an unlimited recording
// time, which gives a total output duration of -1.
TEST(Dispatcher, DirectSettersIgnoreOutOfRangeValues)
{
    TOptionsTranscoder ffmpeg;
    ffmpeg.SetAudioVolume(-5);
    ffmpeg.SetProgramID(-1);
    ffmpeg.SetMuxMaxDelay(0);
    ffmpeg.SetMuxPreload(-1);
    ffmpeg.SetStartTime(AV_NOPTS_VALUE);
    ffmpeg.SetRecordingTime(AV_NOPTS_VALUE);
    EXPECT_EQ(ffmpeg.State().Faudio_volume, 256);
    EXPECT_EQ(ffmpeg.State().Fopt_programid, 0);
    EXPECT_FLOAT_EQ(ffmpeg.State().Fmux_max_delay, 0.7f);
    EXPECT_FLOAT_EQ(ffmpeg.State().Fmux_preload, 0.5f);
    EXPECT_EQ(ffmpeg.State().Fstart_time, 0);
    EXPECT_EQ(ffmpeg.State().Frecording_time, INT64_MAX);
    EXPECT_EQ(ffmpeg.TotalOutputDuration(), -1);

    // The later value wins: t=20 replaces the 10000000 set before, and 20 seconds is stored as
    // 20000000 microseconds, which the total output duration then follows.
    ffmpeg.SetRecordingTime(10000000);
    ffmpeg.SetOption("t", "20");
    EXPECT_EQ(ffmpeg.State().Frecording_time, 20000000);
    EXPECT_EQ(ffmpeg.TotalOutputDuration(), 20000000);
    ffmpeg.AddMetadata("title", "a");
    // The metadata text is split at its first '=' only, so "album=b=c" gives the key album and the
    // value "b=c", added after the title entry in order.
    ffmpeg.SetOption("metadata", "album=b=c");
    const std::vector<std::pair<std::string, std::string>> metadata{{"title", "a"},
                                                                    {"album", "b=c"}};
    EXPECT_EQ(ffmpeg.State().Fmetadata, metadata);
}

TEST(Dispatcher, LogLevelGoesToTheLogger)
{
    TOptionsTranscoder ffmpeg;
    // The logger is shared by every test, so its level is saved here and restored at the end.
    const TLogLevel saved = GetFFLogger().LogLevel();
    ffmpeg.SetOption("loglevel", "debug");
    EXPECT_EQ(GetFFLogger().LogLevel(), llDebug);
    // An unknown level name raises EConvertError and leaves the debug level set before.
    EXPECT_THROW(ffmpeg.SetOption("loglevel", "loud"), EConvertError);
    EXPECT_EQ(GetFFLogger().LogLevel(), llDebug);
    GetFFLogger().SetLogLevel(saved);
}
