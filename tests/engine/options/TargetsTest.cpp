// A target sets the codecs, format, picture and sound of a disc output for a
// norm that is named or detected from the frame rate.

#include <string>

#include "tests/engine/options/OptionsTestSupport.h"

namespace {

// Formats a frame rate as "num/den", so a PAL rate of 25/1 reads "25/1"; comparing text lets a
// failing check print both parts at once.
std::string Rate(const TTranscoderState& s)
{
    return std::to_string(s.Fframe_rate.num) + "/" + std::to_string(s.Fframe_rate.den);
}

// Formats the picture size as width, "x", height, so 352 by 288 reads "352x288".
std::string Size(const TTranscoderState& s)
{
    return std::to_string(s.Fframe_width) + "x" + std::to_string(s.Fframe_height);
}

}  // namespace

// The "pal-" prefix names the norm, so the target never has to detect it from a frame rate that
// was never set; the bare "vcd" in the next test fails in that case.
TEST(Targets, PalVcdNeverConsultsTheFrameRate)
{
    TLogLines log;
    TOptionsTranscoder ffmpeg;
    // A denominator of 0 means no rate has been set; the test's point rests on this.
    ASSERT_EQ(ffmpeg.State().Fframe_rate.den, 0);
    // The blanks around the name show that it is trimmed before it is matched.
    ffmpeg.SetOption("target", " pal-vcd ");
    const auto& s = ffmpeg.State();
    EXPECT_EQ(s.Fvideo_codec_name, "mpeg1video");
    EXPECT_EQ(s.Faudio_codec_name, "mp2");
    EXPECT_EQ(s.Flast_asked_format, "vcd");
    EXPECT_EQ(Size(s), "352x288");
    EXPECT_EQ(Rate(s), "25/1");
    EXPECT_EQ(s.Faudio_sample_rate, 44100);
    EXPECT_EQ(s.Faudio_channels, 2);
    EXPECT_FLOAT_EQ(s.Fmux_preload, 0.44f);
    EXPECT_FLOAT_EQ(s.Fframe_aspect_ratio, 4.0f / 3.0f);
    // The three video rates are held at the same value, so the bit rate is constant.
    for (const char* name : {"b", "maxrate", "minrate"})
        EXPECT_EQ(ffmpeg.Held(ocVideo, name), "1150000") << name;
    EXPECT_EQ(ffmpeg.Held(ocVideo, "g"), "15");
    EXPECT_EQ(ffmpeg.Held(ocVideo, "bufsize"), "327680");
    EXPECT_EQ(ffmpeg.Held(ocAudio, "ab"), "224000");
    EXPECT_EQ(ffmpeg.Held(ocFormat, "packetsize"), "2324");
    EXPECT_EQ(ffmpeg.Held(ocFormat, "muxrate"), "1411200");
    const auto lines = log.Take();
    // No aspect was set, so 4:3 is assumed at info level; the empty verbose level shows that no
    // norm was detected.
    EXPECT_EQ(TextsAt(lines, llInfo), std::vector<std::string>{"Assuming 4:3 for aspect ratio"});
    EXPECT_TRUE(TextsAt(lines, llVerbose).empty());
}

TEST(Targets, TheNormIsDetectedFromTheFrameRate)
{
    {
        // With no norm prefix and no rate set, detection has nothing to go on: the call raises and
        // no codec is set.
        TOptionsTranscoder ffmpeg;
        EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("target", "vcd"); }),
                  "frame_rate is invalid.");
        EXPECT_TRUE(ffmpeg.State().Fvideo_codec_name.empty());
    }
    const struct {
        const char* rate;
        const char* size;
        const char* assumed;
    } cases[] = {
        {"30000/1001", "352x240", "Assuming NTSC for target."},
        {"24000/1001", "352x240", "Assuming NTSC for target."},
        {"25", "352x288", "Assuming PAL for target."},
        {"50", "352x240", "Assuming NTSC for target."},  // undecided: the default norm, NTSC
    };
    // Each case gets a fresh transcoder and log, so only the verbose line for that rate is taken;
    // 50 matches neither norm, so the default NTSC applies.
    for (const auto& c : cases) {
        TLogLines log;
        TOptionsTranscoder ffmpeg;
        ffmpeg.SetOption("r", c.rate);
        ffmpeg.SetOption("target", "vcd");
        EXPECT_EQ(Size(ffmpeg.State()), c.size) << c.rate;
        EXPECT_EQ(TextsAt(log.Take(), llVerbose), std::vector<std::string>{c.assumed}) << c.rate;
    }
    // Quiet transcoders say nothing about the norm.
    TLogLines log;
    TOptionsTranscoder ffmpeg;
    // Verbosity 0 silences the verbose "Assuming ..." line that detection would otherwise write.
    ffmpeg.SetOption("v", "0");
    ffmpeg.SetOption("r", "25");
    ffmpeg.SetOption("target", "dvd");
    EXPECT_TRUE(TextsAt(log.Take(), llVerbose).empty());
    // A film norm given to ApplyTarget, as the component may.
    ffmpeg.ApplyTarget("dvd", "auto", "film");
    // With "auto", the rate 25 still decides the norm, so the film default passed here is not
    // used.
    EXPECT_EQ(Rate(ffmpeg.State()), "25/1");
    ffmpeg.SetOption("r", "60");
    // 60 matches no norm, so the film default now applies and sets 24000/1001.
    ffmpeg.ApplyTarget("dvd", "auto", "film");
    EXPECT_EQ(Rate(ffmpeg.State()), "24000/1001");
}

TEST(Targets, SvcdDvdAndDv)
{
    TOptionsTranscoder svcd;
    // One channel asked for before the target is replaced by the target's two channels, checked
    // below.
    svcd.SetOption("ac", "1");
    svcd.SetOption("target", "ntsc-svcd");
    EXPECT_EQ(Size(svcd.State()), "480x480");
    EXPECT_EQ(Rate(svcd.State()), "30000/1001");
    EXPECT_EQ(svcd.State().Faudio_channels, 2);
    EXPECT_EQ(svcd.Held(ocVideo, "g"), "18");
    // The scan-offset flag became the MPEG-2 encoder's private option.
    EXPECT_EQ(svcd.Held(ocVideo, "scan_offset"), "1");
    // The minimum rate is "0" here, while vcd holds it at 1150000.
    EXPECT_EQ(svcd.Held(ocVideo, "minrate"), "0");

    TOptionsTranscoder dvd;
    // An aspect given before the target is kept rather than replaced by the target's own.
    dvd.SetOption("aspect", "4:3");
    dvd.SetOption("target", "ntsc-dvd");
    EXPECT_FLOAT_EQ(dvd.State().Fframe_aspect_ratio, 4.0f / 3.0f);  // kept
    EXPECT_EQ(dvd.State().Faudio_codec_name, "ac3");
    EXPECT_EQ(dvd.State().Faudio_sample_rate, 48000);
    EXPECT_EQ(dvd.Held(ocFormat, "muxrate"), "10080000");
    TOptionsTranscoder wide;
    // With no aspect set, film-dvd gives 16:9 and the film rate 24000/1001.
    wide.SetOption("target", "film-dvd");
    EXPECT_FLOAT_EQ(wide.State().Fframe_aspect_ratio, 16.0f / 9.0f);
    EXPECT_EQ(Rate(wide.State()), "24000/1001");

    const struct {
        const char* target;
        AVPixelFormat format;
        const char* size;
    } dv[] = {
        {"pal-dv", AV_PIX_FMT_YUV420P, "720x576"},
        {"ntsc-dv", AV_PIX_FMT_YUV411P, "720x480"},
        {"ntsc-dv50", AV_PIX_FMT_YUV422P, "720x480"},
    };
    // The codec is set to mpeg4 first: the dv targets set the pixel format, the size and the "dv"
    // format, but leave the codec as it was.
    for (const auto& c : dv) {
        TOptionsTranscoder ffmpeg;
        ffmpeg.SetOption("vcodec", "mpeg4");
        ffmpeg.SetOption("target", c.target);
        EXPECT_EQ(ffmpeg.State().Fframe_pix_fmt, c.format) << c.target;
        EXPECT_EQ(Size(ffmpeg.State()), c.size) << c.target;
        EXPECT_EQ(ffmpeg.State().Flast_asked_format, "dv");
        EXPECT_EQ(ffmpeg.State().Fvideo_codec_name, "mpeg4");  // dv leaves the codecs alone
    }
}

TEST(Targets, AnUnknownTargetChangesNothing)
{
    // "PAL-vcd" shows that names are matched case-sensitively; "xyz" fails even though rate 25
    // would decide a norm.
    for (const char* target : {"pal-xyz", "xyz", "PAL-vcd"}) {
        TOptionsTranscoder ffmpeg;
        ffmpeg.SetOption("r", "25");
        EXPECT_EQ(Raised<FFmpegException>([&] { ffmpeg.SetOption("target", target); }),
                  "Unknown target type")
            << target;
        EXPECT_TRUE(ffmpeg.State().Fvideo_codec_name.empty());
        EXPECT_EQ(ffmpeg.State().Fframe_width, 0);
        EXPECT_TRUE(ffmpeg.State().Flast_asked_format.empty());
        // "-" is the value this test expects when no target has held a "g" option.
        EXPECT_EQ(ffmpeg.Held(ocVideo, "g"), "-");
    }
}
