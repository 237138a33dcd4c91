// Presets: the built-in libx264 presets configure an encoder that opens with
// every line taken, preset names are found with or without the codec's name,
// and preset files are applied line by line.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/options/OptionTranslation.h"
#include "engine/options/Presets.h"
#include "tests/engine/options/OptionsTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A 64x64 libx264 encoder configured from the transcoder's video options, as
// an output stream's encoder is.
class TX264Encoder {
public:
    // Opens a libx264 encoder on 64x64 4:2:0 frames at 25 fps with the transcoder's video encoding
    // options; avcodec_open2 removes the options it takes from the dictionary, so whatever is left
    // is what the encoder did not use.
    explicit TX264Encoder(const TOptionsTranscoder& AFFmpeg)
    {
        const AVCodec* codec = ffapi::avcodec_find_encoder_by_name("libx264");
        // Without a libx264 build the encoder cannot be found and the test stops here.
        if (!codec)
            throw std::runtime_error("no libx264");
        FContext.reset(ffapi::avcodec_alloc_context3(codec));
        FContext->width = 64;
        FContext->height = 64;
        FContext->pix_fmt = AV_PIX_FMT_YUV420P;
        FContext->time_base = {1, 25};
        FContext->framerate = {25, 1};
        AVDictionary* options = nullptr;
        ApplyFFOptions(AFFmpeg.Options(), ocVideo, &options,
                       AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
        // Result holds the avcodec_open2 return value, which is below zero when opening fails.
        Result = ffapi::avcodec_open2(FContext.get(), codec, &options);
        const AVDictionaryEntry* e = nullptr;
        while ((e = ffapi::av_dict_get(options, "", e, AV_DICT_IGNORE_SUFFIX)))
            Unused += std::string(e->key) + "=" + e->value + " ";
        ffapi::av_dict_free(&options);
    }

    // The settings text libx264 writes into its first packet.
    std::string Settings()
    {
        TAVFramePtr frame(ffapi::av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 64;
        frame->height = 64;
        if (ffapi::av_frame_get_buffer(frame.get(), 0) < 0)
            return {};
        // In 4:2:0 the two chroma planes are 32x32 for a 64x64 frame; every sample is set to 128,
        // so the picture is flat grey.
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? 32 : 64); ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, plane ? 32 : 64);
        frame->pts = 0;
        ffapi::avcodec_send_frame(FContext.get(), frame.get());
        // Sending a null frame flushes the encoder, so the loop below receives every packet, the
        // first one included.
        ffapi::avcodec_send_frame(FContext.get(), nullptr);
        TAVPacketPtr packet(ffapi::av_packet_alloc());
        std::string data;
        while (ffapi::avcodec_receive_packet(FContext.get(), packet.get()) >= 0) {
            data.append(reinterpret_cast<const char*>(packet->data), packet->size);
            ffapi::av_packet_unref(packet.get());
        }
        // The settings text starts at "options: " and ends at the next NUL; a blank is added at
        // the end so every setting can be searched with blanks on both sides.
        const size_t start = data.find("options: ");
        return start == std::string::npos
                   ? std::string()
                   : data.substr(start, data.find('\0', start) - start) + " ";
    }

    int Result = 0;
    std::string Unused;  // options the encoder did not take

private:
    TCodecContextPtr FContext;
};

}  // namespace

// The 36 names all start with libx264-, are unique and are strictly ascending, which is the order
// the table is searched in.
TEST(Presets, TheTableHasThirtySixNamesInSearchOrder)
{
    const auto presets = BuiltinPresets();
    ASSERT_EQ(presets.size(), 36u);
    std::set<std::string> names;
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].Name.rfind("libx264-", 0), 0u) << presets[i].Name;
        if (i > 0) {
            EXPECT_LT(presets[i - 1].Name, presets[i].Name);
        }
        names.insert(presets[i].Name);
    }
    EXPECT_EQ(names.size(), 36u);
    // Each listed pair shares one preset text.
    for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"libx264-fast_firstpass", "libx264-medium_firstpass"},
             {"libx264-placebo", "libx264-placebo_firstpass"},
             {"libx264-slow_firstpass", "libx264-slower_firstpass"},
             {"libx264-ultrafast", "libx264-ultrafast_firstpass"}})
        EXPECT_EQ(FindBuiltinPreset(a), FindBuiltinPreset(b)) << a;
}

TEST(Presets, TheGivenEntriesAreExact)
{
    EXPECT_EQ(FindBuiltinPreset("libx264-default"),
              "coder=1\nflags=+loop\ncmp=+chroma\npartitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
              "me_method=hex\nsubq=7\nme_range=16\ng=250\nkeyint_min=25\nsc_threshold=40\ni_"
              "qfactor=0.71\n"
              "b_strategy=1\nqcomp=0.6\nqmin=10\nqmax=51\nqdiff=4\nbf=3\nrefs=3\ndirectpred="
              "1\ntrellis=1\n"
              "flags2=+mixed_refs+wpred+dct8x8+fastpskip\nwpredp=2");
    EXPECT_EQ(FindBuiltinPreset("libx264-baseline"),
              "coder=0\nbf=0\nflags2=-wpred-dct8x8\nwpredp=0");
    EXPECT_EQ(FindBuiltinPreset("libx264-main"), "flags2=-dct8x8");
    EXPECT_EQ(FindBuiltinPreset("libx264-ipod640"),
              "coder=0\nbf=0\nrefs=1\nflags2=-wpred-dct8x8\nlevel=30\nmaxrate=10000000\nbufsize="
              "10000000\nwpredp=0");
    EXPECT_EQ(
        FindBuiltinPreset("libx264-ipod320"),
        "coder=0\nbf=0\nflags2=-wpred-dct8x8\nlevel=13\nmaxrate=768000\nbufsize=3000000\nwpredp=0");
    // medium differs from default only in its B-frame pyramid
    std::string medium = FindBuiltinPreset("libx264-default");
    // Replacing the 8 characters "flags2=+" with "flags2=+bpyramid+" turns default into medium.
    medium.replace(medium.find("flags2=+"), 8, "flags2=+bpyramid+");
    EXPECT_EQ(FindBuiltinPreset("libx264-medium"), medium);
}

// TranslateOption maps an older key to the keys the encoder takes now; no result is shown as
// "none", which means the key is passed on unchanged.
TEST(Presets, X264KeysReachTheirPresentForm)
{
    const struct {
        const char* name;
        const char* value;
        const char* result;
    } cases[] = {
        {"flags2", "+mixed_refs+wpred+dct8x8+fastpskip",
         "mixed-refs=1 weightb=1 8x8dct=1 fast-pskip=1"},
        {"flags2", "-wpred-dct8x8", "weightb=0 8x8dct=0"},
        {"flags2", "+bpyramid", "b-pyramid=normal"},
        {"flags2", "-bpyramid-mixed_refs-fastpskip", "b-pyramid=none mixed-refs=0 fast-pskip=0"},
        {"flags", "-loop", "x264-params=no-deblock=1"},
        {"flags", "+loop", "none"},
        {"directpred", "3", "direct-pred=3"},
        {"cqp", "0", "qp=0"},
        {"partitions", "+parti8x8+parti4x4+partp8x8+partb8x8", "partitions=i8x8,i4x4,p8x8,b8x8"},
        {"partitions", "+parti8x8-parti4x4", "partitions=i8x8"},
        {"partitions", "i4x4,p8x8", "partitions=i4x4,p8x8"},
        {"me_method", "hex", "none"},
    };
    for (const auto& c : cases) {
        const auto options = TranslateOption(c.name, c.value);
        // An empty list of translated options would give an empty text, so "none" appears only
        // when there is no translation at all.
        std::string text = options ? "" : "none";
        for (const TTranslatedOption& o : options.value_or(std::vector<TTranslatedOption>{}))
            text += (text.empty() ? "" : " ") + o.Name + "=" + o.Value;
        EXPECT_EQ(text, c.result) << c.name << "=" << c.value;
    }
}

// Every preset must open an encoder and leave no key unused, so each of its keys is either taken
// or translated.
TEST(Presets, EveryBuiltinPresetOpensALibx264Encoder)
{
    for (const TOptionsPreset& preset : BuiltinPresets()) {
        TOptionsTranscoder ffmpeg;
        ffmpeg.SetOption("vcodec", "libx264");
        ASSERT_NO_THROW(ffmpeg.SetOption("vpre", preset.Name)) << preset.Name;
        TX264Encoder encoder(ffmpeg);
        EXPECT_GE(encoder.Result, 0) << preset.Name;
        EXPECT_EQ(encoder.Unused, "") << preset.Name;
    }
}

TEST(Presets, DefaultReachesTheEncodersSettings)
{
    TOptionsTranscoder ffmpeg;
    ffmpeg.SetOption("vcodec", "libx264");
    ffmpeg.SetOption("vpre", "default");
    TX264Encoder encoder(ffmpeg);
    ASSERT_GE(encoder.Result, 0);
    const std::string settings = encoder.Settings();
    ASSERT_FALSE(settings.empty());
    // Each setting is wrapped in blanks so that, for example, " ref=3 " cannot match inside a
    // longer key.
    for (const char* setting :
         {" direct=1 ", " weightb=1 ", " weightp=2 ", " scenecut=40 ", " ref=3 ", " subme=7 ",
          " me=hex ", " bframes=3 ", " b_adapt=1 ", " keyint=250 ", " keyint_min=25 ", " qpmin=10 ",
          " qpmax=51 ", " qpstep=4 ", " trellis=1 ", " 8x8dct=1 ", " mixed_ref=1 ",
          " deblock=1:0:0 ", " analyse=0x3:0x113 "})
        EXPECT_NE(settings.find(setting), std::string::npos) << setting << " in " << settings;

    // Every key of the presets reaches the encoder: settings that differ
    // from the encoder's own defaults.
    const struct {
        const char* name;
        const char* value;
        std::vector<const char*> settings;
    } cases[] = {
        {"vpre",
         "ultrafast",
         {" deblock=0:", " me=dia ", " scenecut=0 ", " subme=0 ", " cabac=0 "}},
        {"vpre", "baseline", {" 8x8dct=0 ", " bframes=0 ", " weightp=0 "}},
        {"vpre", "ipod640", {" ref=1 ", " vbv_maxrate=10000 ", " vbv_bufsize=10000 "}},
        {"vpre", "slow", {" b_adapt=2 ", " direct=3 ", " me=umh ", " ref=5 "}},
        {"vpre", "faster", {" weightp=1 ", " subme=4 "}},
        {"vpre", "veryslow", {" me_range=24 ", " trellis=2 ", " bframes=8 "}},
        {"vpre", "placebo", {" me=tesa ", " bframes=16 "}},
        {"vpre", "superfast_firstpass", {" me=dia ", " subme=1 ", " trellis=0 ", " ref=1 "}},
        {"vpre", "lossless_medium", {" qp=0 "}},
        {"partitions", "+parti4x4", {" analyse=0x3:0x1 "}},
        {"flags2",
         "-mixed_refs-fastpskip-wpred",
         {" mixed_ref=0 ", " fast_pskip=0 ", " weightb=0 "}},
    };
    // Each row uses a fresh transcoder, so a setting is checked against the encoder's defaults and
    // not against default's values.
    for (const auto& c : cases) {
        TOptionsTranscoder other;
        other.SetOption("vcodec", "libx264");
        other.SetOption(c.name, c.value);
        TX264Encoder x264(other);
        ASSERT_GE(x264.Result, 0) << c.value;
        const std::string text = x264.Settings();
        for (const char* setting : c.settings)
            EXPECT_NE(text.find(setting), std::string::npos)
                << c.value << ":" << setting << " in " << text;
    }
}

TEST(Presets, NamesAreFoundWithOrWithoutTheCodec)
{
    TOptionsTranscoder ffmpeg;
    // A full preset name is found regardless of case, without a codec being set.
    ffmpeg.SetOption("vpre", "LIBX264-HQ");
    EXPECT_EQ(ffmpeg.Held(ocVideo, "subq"), "7");

    // A short name is found only once a video codec is set, which supplies the libx264- prefix;
    // slow then sets subq to 8.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("vpre", "slow"); }),
              "Preset \"slow\" not found");
    ffmpeg.SetOption("vcodec", "libx264");
    ffmpeg.SetOption("vpre", "slow");
    EXPECT_EQ(ffmpeg.Held(ocVideo, "subq"), "8");
    // fpre never uses the table
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("fpre", "libx264-slow"); }),
              "Preset \"libx264-slow\" not found");

    // apre without an audio codec falls back to the subtitle codec's name.
    TOptionsTranscoder subtitle;
    subtitle.SetOption("scodec", "libx264");
    // With no audio codec, apre builds the preset name from the subtitle codec's name, and the
    // keys land in the video context.
    subtitle.SetOption("apre", "ultrafast");
    EXPECT_EQ(subtitle.Held(ocVideo, "subq"), "0");
}

TEST(Presets, PresetFilesAreAppliedLineByLine)
{
    const fs::path folder = fs::path(std::getenv("HOME")) / "presets";
    fs::create_directories(folder);
    const auto write = [&](const char* AName, const std::string& AText) {
        std::ofstream(folder / AName, std::ios::binary) << AText;
        return (folder / AName).string();
    };

    TOptionsTranscoder ffmpeg;
    // Lines may end in CRLF, CR or LF; blank lines are skipped and blanks or tabs around a line
    // are trimmed; lines go through the dispatcher, so vcodec=copy and an uppercase ACODEC take
    // effect.
    ffmpeg.SetOption("fpre",
                     write("good", "\r\n  g=12 \r\n\r\nvcodec=copy\rACODEC=mp2\nbf=2\t\r\n"));
    EXPECT_EQ(ffmpeg.Held(ocVideo, "g"), "12");
    EXPECT_EQ(ffmpeg.Held(ocVideo, "bf"), "2");
    EXPECT_EQ(ffmpeg.State().Fvideo_stream_copy, 1);
    EXPECT_EQ(ffmpeg.State().Faudio_codec_name, "mp2");
    // An empty file is accepted and applies nothing.
    ffmpeg.SetOption("fpre", write("empty", ""));

    // Blanks around "=" stay with the name and the value.
    const std::string spaced = write("spaced", "g = 5");
    // Blanks around '=' stay with the name and the value, so "g " is not a known option.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("fpre", spaced); }),
              spaced + ": Invalid option or argument: \"g = 5\", parsed as \"g \" = \" 5\"");
    const std::string syntax = write("syntax", "g=3\nnovalue\n");
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("fpre", syntax); }),
              syntax + ": Invalid syntax: \"novalue\"");
    // A failing line stops the file, but g=3 on the line before it stays applied.
    EXPECT_EQ(ffmpeg.Held(ocVideo, "g"), "3");  // lines before a failing one stay applied
    const std::string unknown = write("unknown", "nonesuch=1");
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("fpre", unknown); }),
              unknown +
                  ": Invalid option or argument: \"nonesuch=1\", parsed as \"nonesuch\" = \"1\"");
    // The preset folder below HOME is removed again so later tests start without these files.
    fs::remove_all(folder);
}
