// Options set by name land on the contexts whose media type they carry, are
// checked there, and reach codecs and formats as dictionaries.

#include <gtest/gtest.h>

#include <string>

#include "engine/options/OptionStore.h"
#include "engine/runtime/FFmpegLogger.h"
#include "tests/engine/common/FFmpegTestSupport.h"

namespace {

// Each test starts from a freshly allocated store and an emptied error log, and the store is freed
// after it. The looping tests call AllocFFOptions again before each case and expect the store to
// start empty, as the single-entry check on opt_names shows.
class OptionStore : public ::testing::Test {
protected:
    // The libraries are loaded once for the whole suite before any option call. ErrorLines is
    // installed after that, so lines the libraries log can later be read back with Take.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
        ErrorLines::Install();
    }
    void SetUp() override
    {
        ASSERT_TRUE(AllocFFOptions(FOptions, SWS_BICUBIC));
        // Take is called here only to drop lines left over from earlier tests. Each test then
        // reads back only what its own calls logged.
        ErrorLines::Take();
    }
    void TearDown() override { FreeFFOptions(FOptions); }

    // Held gives "-" when the context holds no option of that name. This lets an option's absence
    // be checked as a plain string comparison.
    std::string Held(TOptionContext context, const std::string& name) const
    {
        const TFFOptionValue* v = FindFFOptionValue(FOptions, context, name);
        return v ? v->Value : "-";
    }
    // Dictionary fills a fresh dictionary with only those options of the context that match the
    // flags. It returns the dictionary's text, which has the form the expectations below spell
    // out.
    std::string Dictionary(TOptionContext context, int flags) const
    {
        TestDictionary dict;
        ApplyFFOptions(FOptions, context, &dict.Dict, flags);
        return dict.Text();
    }

    TFFOptions FOptions;
};

// These flag masks are the filters ApplyFFOptions gets. VideoEncoding keeps options meant for
// video encoders, and AudioEncoding keeps those meant for audio encoders.
constexpr int VideoEncoding = AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM;
constexpr int AudioEncoding = AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM;

}  // namespace

// Each option must be stored under the name its context knows, and only on that context. For
// example, "vb" is held as "b" on the video context, and "abt" is held as "bt" on the audio
// context.
TEST_F(OptionStore, EachOptionLandsWhereItsFlagsSay)
{
    const struct {
        const char* name;
        const char* value;
        const char* key;  // the name the context knows
        TOptionContext context;
        const char* notOn;  // a context that must not hold it
        TOptionContext other;
    } cases[] = {
        {"b", "3000000", "b", ocVideo, "audio", ocAudio},
        {"vb", "2000000", "b", ocVideo, "audio", ocAudio},
        {"maxrate", "4000000", "maxrate", ocVideo, "audio", ocAudio},
        {"minrate", "1000000", "minrate", ocVideo, "audio", ocAudio},
        {"bufsize", "1835008", "bufsize", ocVideo, "audio", ocAudio},
        {"ab", "128000", "ab", ocAudio, "video", ocVideo},
        {"ar", "44100", "ar", ocAudio, "video", ocVideo},
        {"g", "15", "g", ocVideo, "audio", ocAudio},
        {"abt", "1000", "bt", ocAudio, "video", ocVideo},
        // Private options of one encoder or muxer; several classes know
        // "preset", and the value must suit one of them.
        {"preset", "veryslow", "preset", ocVideo, "audio", ocAudio},
        {"x264-params", "keyint=30", "x264-params", ocVideo, "audio", ocAudio},
        {"muxrate", "10080000", "muxrate", ocFormat, "video", ocVideo},
        {"packetsize", "2324", "packetsize", ocFormat, "video", ocVideo},
        {"sws_flags", "bilinear", "sws_flags", ocScaler, "format", ocFormat},
        // A flag value the libraries lost, now a private encoder option.
        {"flags", "+scan_offset", "scan_offset", ocVideo, "audio", ocAudio},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(AllocFFOptions(FOptions, SWS_BICUBIC));
        EXPECT_TRUE(SetFFOption(FOptions, c.name, c.value)) << c.name;
        // The "flags" case is translated into the private option scan_offset. The store therefore
        // holds "1", not the text that was given.
        EXPECT_EQ(Held(c.context, c.key), c.name == std::string("flags") ? "1" : c.value) << c.name;
        EXPECT_EQ(Held(c.other, c.key), "-") << c.name << " on " << c.notOn;
        // opt_names gains exactly one entry per option set, and that entry is the context's key
        // rather than the name given. For example, "vb" is listed as "b".
        ASSERT_EQ(FOptions.opt_names.size(), 1u) << c.name;
        EXPECT_EQ(FOptions.opt_names[0], c.key);
    }
    // Every option here is valid, so any logged line at all fails the test.
    for (const std::string& line : ErrorLines::Take())
        ADD_FAILURE() << "logged: " << line;
}

TEST_F(OptionStore, RefusesUnknownNamesAndBadValues)
{
    const struct {
        const char* name;
        const char* value;
        bool logged;  // an "Invalid value" line
    } cases[] = {
        {"nosuchoption", "1", false}, {"vnosuchoption", "1", false},
        {"sameq", "1", false},        {"b", "", false},
        {"  ", "1", false},           {"b", "  ", false},
        {"g ", "15", false},                                              // names are not trimmed
        {"b", "fast", true},          {"ar", "-1", true},                 // outside the range
        {"flags", "+bpyramid", true}, {"preset", "nosuchpreset", false},  // libx264 takes any text
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(AllocFFOptions(FOptions, SWS_BICUBIC));
        ErrorLines::Take();
        // Only "preset" is accepted, because its value is free text. Every other case is refused
        // and must leave opt_names empty.
        const bool expected = std::string(c.name) == "preset";
        EXPECT_EQ(SetFFOption(FOptions, c.name, c.value), expected) << c.name << "=" << c.value;
        if (!expected) {
            EXPECT_TRUE(FOptions.opt_names.empty()) << c.name;
        }
        // Exactly the one line, or none; checking a value logs nothing else.
        const std::vector<std::string> lines = ErrorLines::Take();
        // This is an ASSERT so that lines[0] below is read only when exactly one line exists.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u)
            << c.name << "=" << c.value << ": " << (lines.empty() ? "" : lines[0]);
        if (c.logged) {
            // The line is the library's own message, with the value and the name in quotes and a
            // trailing newline.
            EXPECT_EQ(lines[0], "Invalid value \"" + std::string(c.value) + "\" for option \"" +
                                    c.name + "\"\n");
        }
    }
}

TEST_F(OptionStore, DictionariesPerTarget)
{
    // "+loop+scan_offset" is split: scan_offset goes to the video context as a private option,
    // while "+loop" stays behind as flags.
    for (const auto& [name, value] : {std::pair{"b", "3000000"},
                                      {"ab", "96000"},
                                      {"preset", "ultrafast"},
                                      {"flags", "+loop+scan_offset"},
                                      {"packetsize", "2048"}})
        ASSERT_TRUE(SetFFOption(FOptions, name, value)) << name;
    EXPECT_EQ(Dictionary(ocVideo, VideoEncoding),
              "b=3000000 preset=ultrafast scan_offset=1 flags=+loop");
    EXPECT_EQ(Dictionary(ocAudio, AudioEncoding), "ab=96000 flags=+loop");
    // With the decoding filter, the encoding-only b, preset and scan_offset drop out, and only
    // flags=+loop is left.
    EXPECT_EQ(Dictionary(ocVideo, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM),
              "flags=+loop");
    // packetsize appears only in the format dictionary, and none of the codec options reach it.
    EXPECT_EQ(Dictionary(ocFormat, AV_OPT_FLAG_ENCODING_PARAM), "packetsize=2048");

    int64_t bitRate = 0;
    // GetFFOptionInt reads the stored value back as an integer. The same variable is reused for
    // the audio rate.
    ASSERT_TRUE(GetFFOptionInt(FOptions, ocVideo, "b", bitRate));
    EXPECT_EQ(bitRate, 3000000);
    ASSERT_TRUE(GetFFOptionInt(FOptions, ocAudio, "ab", bitRate));
    EXPECT_EQ(bitRate, 96000);
}

TEST_F(OptionStore, PrivateEncoderOptionReachesTheEncoder)
{
    ASSERT_TRUE(SetFFOption(FOptions, "preset", "ultrafast"));
    ASSERT_TRUE(SetFFOption(FOptions, "crf", "30"));
    ASSERT_TRUE(SetFFOption(FOptions, "b", "1500000"));

    const AVCodec* x264 = ffapi::avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(x264, nullptr);
    // The encoder needs a size, a pixel format and a time base before avcodec_open2 will open it.
    TestCodecContextPtr encoder(ffapi::avcodec_alloc_context3(x264));
    encoder->width = 64;
    encoder->height = 48;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, 25};
    TestDictionary dict;
    ApplyFFOptions(FOptions, ocVideo, &dict.Dict, VideoEncoding);
    ASSERT_EQ(ffapi::avcodec_open2(encoder.get(), x264, &dict.Dict), 0);
    // avcodec_open2 leaves in the dictionary only the entries the encoder did not consume. An
    // empty text therefore means preset, crf and b were all taken.
    EXPECT_EQ(dict.Text(), "") << "options the encoder did not take";

    uint8_t* text = nullptr;
    ASSERT_GE(ffapi::av_opt_get(encoder->priv_data, "preset", 0, &text), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "ultrafast");
    ffapi::av_free(text);
    ASSERT_GE(ffapi::av_opt_get(encoder->priv_data, "crf", 0, &text), 0);
    // The crf value is parsed with stod, so the check does not depend on how the float is printed.
    EXPECT_EQ(std::stod(reinterpret_cast<char*>(text)), 30.0);
    ffapi::av_free(text);
    EXPECT_EQ(encoder->bit_rate, 1500000);
}

TEST_F(OptionStore, VideoBitRateNeverReachesAnAudioEncoder)
{
    const AVCodec* mp2 = ffapi::avcodec_find_encoder_by_name("mp2");
    ASSERT_NE(mp2, nullptr);
    // openAudio opens a fresh mp2 encoder with whatever the store holds at the moment and returns
    // the bit rate the encoder settled on. Its first call, made before any option is set, gives
    // the encoder's default rate.
    auto openAudio = [&]() {
        TestCodecContextPtr encoder(ffapi::avcodec_alloc_context3(mp2));
        encoder->sample_fmt = AV_SAMPLE_FMT_S16;
        encoder->sample_rate = 44100;
        encoder->ch_layout = AVChannelLayout AV_CHANNEL_LAYOUT_STEREO;
        encoder->time_base = {1, 44100};
        TestDictionary dict;
        ApplyFFOptions(FOptions, ocAudio, &dict.Dict, AudioEncoding);
        EXPECT_EQ(ffapi::avcodec_open2(encoder.get(), mp2, &dict.Dict), 0);
        return encoder->bit_rate;
    };
    const int64_t standard = openAudio();
    for (const char* name : {"b", "vb", "maxrate", "bufsize"})
        ASSERT_TRUE(SetFFOption(FOptions, name, "384000")) << name;
    // All four video rate options are set to 384000, yet the audio rate stays at the default. Only
    // "ab" moves it, as the next check shows.
    EXPECT_EQ(openAudio(), standard);
    ASSERT_TRUE(SetFFOption(FOptions, "ab", "192000"));
    EXPECT_EQ(openAudio(), 192000);
}

TEST_F(OptionStore, DebugOutputRaisesTheLogLevel)
{
    const struct {
        const char* name;
        const char* value;
        TLogLevel level;
    } cases[] = {
        {"g", "12", llInfo},
        {"debug", "0", llInfo},
        {"debug", "mb_type", llDebug},
        {"fdebug", "ts", llDebug},
    };
    for (const auto& c : cases) {
        // The logger is shared, so it is reset to llInfo before each case. This way a case sees
        // only the level its own option sets.
        GetFFLogger().SetLogLevel(llInfo);
        ASSERT_TRUE(AllocFFOptions(FOptions, SWS_BICUBIC));
        ASSERT_TRUE(SetFFOption(FOptions, c.name, c.value)) << c.name;
        // A nonzero debug mask such as "mb_type" or "ts" raises the level to llDebug. A value of
        // "0", or an unrelated option such as "g", leaves it at llInfo.
        EXPECT_EQ(GetFFLogger().LogLevel(), c.level) << c.name << "=" << c.value;
    }
}
