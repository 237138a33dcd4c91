// The handlers parse structured values, check them, and raise the converter's
// messages; a refused value leaves the pending state as it was.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/engine/options/OptionsTestSupport.h"

namespace {

// "1,2,...,n" with every coefficient AValue, or counting up from 1.
std::string MatrixText(int ACount, int AValue = 0)
{
    // The i % 255 + 1 counting runs 1 to 255 and then wraps, so every coefficient stays inside
    // 1..255; for 64 numbers the last coefficient is 64.
    std::string text;
    for (int i = 0; i < ACount; ++i)
        text += (i ? "," : "") + std::to_string(AValue ? AValue : i % 255 + 1);
    return text;
}

// These are the exact crop refusal texts, embedded newline included.
const char* const Vertical = "Vertical crop dimensions are outside the range of the original "
                             "image.\nRemember to crop first and scale second.";
const char* const Horizontal =
    "Horizontal crop dimensions are outside the range of the original image.\n"
    "Remember to crop first and scale second.";

}  // namespace

// A ratio is a width:height pair or a single real; negative ratios are stored, while a zero
// denominator, non-numbers or zero are refused.
TEST(Handlers, AspectRatio)
{
    const struct {
        const char* value;
        // A ratio of 0 marks a refused row and is also the value expected to remain stored,
        // because a refusal leaves the ratio at 0.
        float ratio;  // 0: refused
    } cases[] = {
        {"16:9", 1.7777778f},
        {"1.5", 1.5f},
        {"-4:3", -1.3333334f},
        {"4:0", 0},
        {"a:b", 0},
        {"x", 0},
        {"0", 0},
    };
    for (const auto& c : cases) {
        TOptionsTranscoder ffmpeg;
        const std::string raised =
            Raised<FFmpegException>([&] { ffmpeg.SetOption("aspect", c.value); });
        // For 16:9 the stored ratio is 16 / 9 = 1.7777778, and for -4:3 it is -1.3333334.
        EXPECT_EQ(raised, c.ratio == 0 ? "Incorrect aspect ratio specification." : "no exception")
            << c.value;
        EXPECT_FLOAT_EQ(ffmpeg.State().Fframe_aspect_ratio, c.ratio) << c.value;
    }
}

// Crop bands are checked against the frame size known when the option arrives, and each accepted
// band shrinks that size.
TEST(Handlers, CropWorksOnTheSizeKnownSoFar)
{
    TLogLines log;
    TOptionsTranscoder ffmpeg;
    ffmpeg.SetOption("s", "320x240");
    ffmpeg.SetOption("croptop", "0");
    // A band of 0 is accepted and logs nothing; only the two nonzero bands later log a warning
    // each.
    EXPECT_TRUE(log.Take().empty());
    // A bottom band of 240 would leave no rows of a 240-line frame, so it is refused; a left band
    // of 320 is refused the same way for the width.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("cropbottom", "240"); }), Vertical);
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("cropleft", "320"); }), Horizontal);
    ffmpeg.SetOption("croptop", "16");
    ffmpeg.SetOption("cropright", "20");
    const auto& s = ffmpeg.State();
    EXPECT_EQ(s.Fframe_topBand, 16);
    EXPECT_EQ(s.Fframe_rightBand, 20);
    // The height is 240 - 16 = 224 and the width is 320 - 20 = 300.
    EXPECT_EQ(s.Fframe_height, 224);
    EXPECT_EQ(s.Fframe_width, 300);
    EXPECT_EQ(TextsAt(log.Take(), llWarning).size(), 2u);
    // the band just lowered the height: 224 is now outside
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("cropbottom", "224"); }), Vertical);
}

// An intra or inter matrix must hold 64 coefficients, each in 1..255; any number after the 64th is
// ignored.
TEST(Handlers, QuantiserMatrices)
{
    const struct {
        std::string value;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {MatrixText(64), nullptr},
        {MatrixText(65), nullptr},  // the 65th number is ignored
        {MatrixText(63), "at coeff 62"},
        {MatrixText(64, 255), nullptr},
        {"0," + MatrixText(63), "at coeff 0"},  // a zero would divide by zero in the encoder
        {MatrixText(10) + ",256," + MatrixText(53), "at coeff 10"},
        {MatrixText(5) + ",-3," + MatrixText(58), "at coeff 5"},
        {MatrixText(5) + ",x," + MatrixText(58), "at coeff 5"},
    };
    for (const auto& c : cases) {
        TOptionsTranscoder ffmpeg;
        const std::string raised =
            Raised<FFmpegException>([&] { ffmpeg.SetOption("intra_matrix", c.value); });
        if (c.error) {
            EXPECT_EQ(raised, "Syntax error in matrix \"" + c.value + "\" " + c.error);
            // A refused text leaves the matrix empty, not partly filled.
            EXPECT_TRUE(ffmpeg.State().Fintra_matrix.empty()) << c.value;
        } else {
            ASSERT_EQ(ffmpeg.State().Fintra_matrix.size(), 64u) << raised;
            // The last coefficient is 255 for the constant matrix and 64 for the counting one.
            EXPECT_EQ(ffmpeg.State().Fintra_matrix[63], c.value == MatrixText(64, 255) ? 255 : 64);
        }
    }
    // A refused text keeps the matrix set before.
    TOptionsTranscoder ffmpeg;
    // A later refused text must not replace the matrix accepted before.
    ffmpeg.SetOption("inter_matrix", MatrixText(64, 16));
    EXPECT_THROW(ffmpeg.SetOption("inter_matrix", MatrixText(3)), FFmpegException);
    EXPECT_EQ(ffmpeg.State().Finter_matrix, std::vector<uint16_t>(64, 16));
}

TEST(Handlers, PictureSettings)
{
    // qscale must lie in (0, 255]: 0, 256 and -1 are refused, and 255 itself is accepted.
    TOptionsTranscoder ffmpeg;
    for (const char* value : {"0", "256", "-1"})
        EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("qscale", value); }),
                  "qscale must be > 0.0 and <= 255");
    ffmpeg.SetOption("qscale", "255");
    EXPECT_FLOAT_EQ(ffmpeg.State().Fvideo_qscale, 255);

    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("r", "abc"); }),
              "Incorrect frame rate");
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("s", "abc"); }),
              "Incorrect frame size");
    // Named rates and sizes are understood: ntsc is 30000/1001, and vga is 640 pixels wide.
    ffmpeg.SetOption("r", "ntsc");
    ffmpeg.SetOption("s", "vga");
    EXPECT_EQ(ffmpeg.State().Fframe_rate.num, 30000);
    EXPECT_EQ(ffmpeg.State().Fframe_rate.den, 1001);
    EXPECT_EQ(ffmpeg.State().Fframe_width, 640);

    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("pix_fmt", "nonesuch"); }),
              "Unknown pixel format requested: nonesuch");
    // An unknown pixel format is refused and leaves the format at -1.
    EXPECT_EQ(ffmpeg.State().Fframe_pix_fmt, -1);
    TLogLines log;
    // The value list prints a header and one line per format instead of choosing one, so the pixel
    // format is still -1 afterwards.
    ffmpeg.SetOption("pix_fmt", "list");
    ffmpeg.SetOption("sample_fmt", "list");
    const auto lines = TextsAt(log.Take(), llInfo);
    // a header line and one line per format, of each list
    EXPECT_EQ(lines.size(), static_cast<size_t>(AV_PIX_FMT_NB + 1 + AV_SAMPLE_FMT_NB + 1));
    EXPECT_EQ(ffmpeg.State().Fframe_pix_fmt, -1);
    ffmpeg.SetOption("pix_fmt", "yuv422p");
    EXPECT_EQ(ffmpeg.State().Fframe_pix_fmt, AV_PIX_FMT_YUV422P);
}

TEST(Handlers, CodecNamesAndTags)
{
    TOptionsTranscoder ffmpeg;
    // A copy request is not undone by a later codec name: the copy flag stays 1 while the name
    // becomes mpeg4.
    ffmpeg.SetOption("vcodec", "copy");
    ffmpeg.SetOption("vcodec", "mpeg4");
    EXPECT_EQ(ffmpeg.State().Fvideo_stream_copy, 1);
    EXPECT_EQ(ffmpeg.State().Fvideo_codec_name, "mpeg4");
    // An empty audio codec name does not turn on audio copy.
    ffmpeg.SetOption("acodec", "");
    ffmpeg.SetOption("scodec", "copy");
    EXPECT_EQ(ffmpeg.State().Fsubtitle_stream_copy, 1);
    EXPECT_EQ(ffmpeg.State().Faudio_stream_copy, 0);

    ffmpeg.SetOption("atag", "mp4a");
    // A tag is four characters packed by MKTAG; three or five characters raise EAssertionFailed
    // and leave the tag set before.
    EXPECT_EQ(ffmpeg.State().Faudio_codec_tag, MKTAG('m', 'p', '4', 'a'));
    EXPECT_EQ(Raised<EAssertionFailed>([&] { ffmpeg.SetOption("atag", "mp4"); }),
              "audio tag parameter must be 4 chars");
    EXPECT_EQ(Raised<EAssertionFailed>([&] { ffmpeg.SetOption("vtag", "xvid1"); }),
              "video tag parameter must be 4 chars");
    EXPECT_EQ(ffmpeg.State().Faudio_codec_tag, MKTAG('m', 'p', '4', 'a'));
}

// A map is file.stream, optionally followed by ':' and a sync file.stream; the sync pair defaults
// to the mapped stream itself.
TEST(Handlers, StreamMapsAndScales)
{
    const struct {
        const char* value;
        TAVStreamMap map;
    } maps[] = {
        {"0:1", {0, 1, 0, 1}},
        {"0.1:1.0", {0, 1, 1, 0}},
        {"0x1.2", {1, 2, 1, 2}},
        {"010:2", {8, 2, 8, 2}},
    };
    // A limit of one file gives room for exactly one metadata map.
    TOptionsTranscoder ffmpeg(1);
    for (const auto& c : maps) {
        ffmpeg.SetOption("map", c.value);
        const TAVStreamMap& m = ffmpeg.State().Fstream_maps.back();
        EXPECT_EQ((std::vector<int>{m.file_index, m.stream_index, m.sync_file_index,
                                    m.sync_stream_index}),
                  (std::vector<int>{c.map.file_index, c.map.stream_index, c.map.sync_file_index,
                                    c.map.sync_stream_index}))
            << c.value;
    }
    // The tables hold 1000 stream maps and one metadata map per file.
    for (int i = 4; i < 1000; ++i)
        ffmpeg.SetOption("map", "0:0");
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("map", "0:0"); }),
              "Too many stream maps: at most 1000");
    ffmpeg.SetOption("map_meta_data", "0:1");
    EXPECT_EQ(ffmpeg.State().Fmeta_data_maps.back().in_file, 1);
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("map_meta_data", "0:0"); }),
              "Too many metadata maps: at most 1");

    // Stream index 1000 is over the limit; "3:0.5" stores a scale of 0.5 for stream 3 of the first
    // input.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("itsscale", "1000:2"); }),
              "stream index over MAX_STREAMS(1000)");
    ffmpeg.SetOption("itsscale", "3:0.5");
    EXPECT_DOUBLE_EQ(ffmpeg.InputTsScale(0, 3), 0.5);
    // Once every input of the table is open, no row is left.
    ffmpeg.AddFakeFiles(1, 0);
    EXPECT_THROW(ffmpeg.SetOption("itsscale", "0:2"), FFmpegException);
}

TEST(Handlers, MetadataAndStreamIds)
{
    TOptionsTranscoder ffmpeg;
    // Metadata without '=' is refused and adds nothing.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("metadata", "title"); }), "Missing =");
    EXPECT_TRUE(ffmpeg.State().Fmetadata.empty());

    // A stream id needs both an index and a value: a missing part is a syntax error, a non-number
    // is a conversion error, and an index of 1000 or below 0 is out of range.
    for (const char* value : {"0:", ":5", "5"})
        EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("streamid", value); }),
                  "Invalid value \"" + std::string(value) +
                      "\" for option \"streamid\", required syntax is \"index:value\"");
    EXPECT_THROW(ffmpeg.SetOption("streamid", "a:5"), EConvertError);
    for (const char* value : {"1000:1", "-1:1"})
        EXPECT_THROW(ffmpeg.SetOption("streamid", value), FFmpegException) << value;
    ffmpeg.SetOption("streamid", "1:301");
    ffmpeg.SetOption("streamid", "999:7");
    EXPECT_EQ(ffmpeg.StreamIdFor(1), 301);
    EXPECT_EQ(ffmpeg.StreamIdFor(999), 7);
    // An index never given an id reads as 0.
    EXPECT_EQ(ffmpeg.StreamIdFor(0), 0);
}

TEST(Handlers, TimesAndBitRates)
{
    TLogLines log;
    TOptionsTranscoder ffmpeg;
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("t", "abc"); }),
              "Invalid duration specification for t: abc");
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("timestamp", "yesterday"); }),
              "Invalid date specification for timestamp: yesterday");

    // Bit rates go to the contexts as text; 500 is low enough to warn that the unit is bits/s,
    // while 128000 and an empty value give no warning, so exactly one warning is expected.
    ffmpeg.SetOption("b", "500");
    ffmpeg.SetOption("ab", "128000");
    ffmpeg.SetOption("vb", "");
    EXPECT_EQ(ffmpeg.Held(ocVideo, "b"), "500");
    EXPECT_EQ(ffmpeg.Held(ocAudio, "ab"), "128000");
    const auto warnings = TextsAt(log.Take(), llWarning);
    EXPECT_EQ(warnings, std::vector<std::string>{"WARNING: The bitrate parameter is set too low. "
                                                 "It takes bits/s as argument, not kbits/s"});
}

TEST(Handlers, BitstreamFiltersAndHooks)
{
    TOptionsTranscoder ffmpeg;
    ffmpeg.SetOption("vbsf", "h264_mp4toannexb");
    // A filter text is cut at '=': "=x" names no filter and adds nothing, and
    // "aac_adtstoasc=ignored" adds that filter alone.
    ffmpeg.SetOption("vbsf", "=x");
    ffmpeg.SetOption("absf", "aac_adtstoasc=ignored");
    ffmpeg.SetOption("sbsf", "null");
    // Blanks around the name are trimmed before lookup, as the message shows, and an unknown
    // filter is refused.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("vbsf", " nonesuch "); }),
              "Unknown bitstream filter nonesuch");
    const auto& s = ffmpeg.State();
    ASSERT_EQ(s.Fvideo_bitstream_filters.size(), 1u);
    EXPECT_STREQ(s.Fvideo_bitstream_filters[0]->name, "h264_mp4toannexb");
    ASSERT_EQ(s.Faudio_bitstream_filters.size(), 1u);
    EXPECT_STREQ(s.Faudio_bitstream_filters[0]->name, "aac_adtstoasc");
    EXPECT_EQ(s.Fsubtitle_bitstream_filters.size(), 1u);

    // A hook library is taken only by absolute path; the argument list is
    // bounded.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("vhook", "hook.so -x"); }),
              "Failed to add video hook function: hook.so -x");
    std::string many = "/nonexistent/hook.so";
    for (int i = 0; i < 64; ++i)
        many += " a";
    // The path followed by 64 arguments passes the limit; neither refused hook turns on
    // Fusing_vhook or adds a hook to the chain.
    EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("vhook", many); }),
              "Too many video hook arguments (at most 64): " + many);
    EXPECT_FALSE(s.Fusing_vhook);
    EXPECT_TRUE(ffmpeg.State().FFirstHook.Chain().empty());
}

TEST(Handlers, StatisticsFileGoesToAPrivateFolder)
{
    TOptionsTranscoder ffmpeg;
    // An empty vstats value makes a name of its own: vstats_ plus six time digits and .log, in a
    // task- folder below the statistics root.
    ffmpeg.SetOption("vstats", "");
    const std::string name = ffmpeg.State().Fvstats_filename;
    // A folder of the task's own below the user's statistics folder.
    const std::string root = std::string(std::getenv("HOME")) + "/.local/state/Morvik/vstats";
    const std::filesystem::path path(name);
    const std::string folder = path.parent_path().string();
    EXPECT_EQ(path.parent_path().parent_path().string(), root);
    EXPECT_TRUE(path.parent_path().filename().string().starts_with("task-")) << name;
    EXPECT_TRUE(path.filename().string().starts_with("vstats_")) << name;
    EXPECT_EQ(path.filename().string().size(), std::string("vstats_hhnnss.log").size());
    // Both the root and the task folder must grant access to their owner alone.
    for (const std::string& dir : {root, folder}) {
        const auto perms = std::filesystem::status(dir).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all) << dir;
    }

    // vstats_file replaces the made name with the given path as it stands.
    ffmpeg.SetOption("vstats_file", "/tmp/stats.log");
    EXPECT_EQ(ffmpeg.State().Fvstats_filename, "/tmp/stats.log");
}
