// Codecs found by name, and the formats, rates and channels chosen for an
// encoder.

#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/transcoder/FilesTestSupport.h"

namespace {

// Each row gives a name, a media type and whether an encoder is wanted. A found row checks the id;
// a refused row checks the exact LastErrMsg text.
TEST(CodecChoice, FindCodecByName)
{
    struct TCase {
        const char* Name;
        AVMediaType Type;
        bool Encoder;
        bool Found;
        AVCodecID Id;
        const char* Message;
    };
    const TCase cases[] = {
        {"", AVMEDIA_TYPE_VIDEO, true, true, AV_CODEC_ID_NONE, ""},
        {"mpeg4", AVMEDIA_TYPE_VIDEO, true, true, AV_CODEC_ID_MPEG4, ""},
        {"h264", AVMEDIA_TYPE_VIDEO, false, true, AV_CODEC_ID_H264, ""},
        {"libfaac", AVMEDIA_TYPE_AUDIO, true, true, AV_CODEC_ID_AAC, ""},
        {"libamr_nb", AVMEDIA_TYPE_AUDIO, true, true, AV_CODEC_ID_AMR_NB, ""},
        // the aliases stand for encoders only
        {"libfaac", AVMEDIA_TYPE_AUDIO, false, false, AV_CODEC_ID_NONE,
         "Unknown decoder 'libfaac'"},
        {"nonesuch", AVMEDIA_TYPE_AUDIO, true, false, AV_CODEC_ID_NONE,
         "Unknown encoder 'nonesuch'"},
        {"mp2", AVMEDIA_TYPE_VIDEO, true, false, AV_CODEC_ID_NONE, "Invalid encoder type 'mp2'"},
        {"vorbis", AVMEDIA_TYPE_AUDIO, true, false, AV_CODEC_ID_NONE,
         "encoder 'vorbis' is experimental and might produce bad results.\r\n"
         "Add '-strict experimental' if you want to use it.\r\n"
         "Or use the non experimental encoder 'libvorbis'."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesTranscoder ffmpeg;
        // Preset to a value no row expects, so each found row proves that FindCodec wrote the id,
        // the empty name included.
        AVCodecID id = AV_CODEC_ID_PROBE;
        EXPECT_EQ(ffmpeg.FindCodec(c.Name, c.Type, id, 0, c.Encoder), c.Found);
        if (c.Found)
            EXPECT_EQ(id, c.Id);
        else
            EXPECT_EQ(ffmpeg.LastErrMsg(), c.Message);
    }
}

TEST(CodecChoice, AnAliasIsLoggedAtInfoLevel)
{
    TLogRecorder log;
    TFilesTranscoder ffmpeg;
    AVCodecID id = AV_CODEC_ID_NONE;
    const AVCodec* codec = nullptr;
    // When asked for the libfaac encoder, FindCodec returns the aac encoder itself and logs the
    // substitution at info level.
    ASSERT_TRUE(ffmpeg.FindCodec("libfaac", AVMEDIA_TYPE_AUDIO, id, 0, true, &codec));
    ASSERT_NE(codec, nullptr);
    EXPECT_STREQ(codec->name, "aac");
    EXPECT_TRUE(log.Has(llInfo, "encoder 'libfaac' is not available, using 'aac'"));
}

TEST(CodecChoice, ExperimentalCodecsPassWithStrictExperimental)
{
    TFilesTranscoder ffmpeg;
    AVCodecID id = AV_CODEC_ID_NONE;
    // The vorbis encoder that the table refuses at compliance 0 is accepted once the level is
    // FF_COMPLIANCE_EXPERIMENTAL.
    EXPECT_TRUE(
        ffmpeg.FindCodec("vorbis", AVMEDIA_TYPE_AUDIO, id, FF_COMPLIANCE_EXPERIMENTAL, true));
    EXPECT_EQ(id, AV_CODEC_ID_VORBIS);
}

// Owns a context allocated for no particular codec and frees it at scope end; each case gets a
// fresh one so no earlier choice carries over.
struct TContextOwner {
    AVCodecContext* Context = ffapi::avcodec_alloc_context3(nullptr);
    ~TContextOwner() { ffapi::avcodec_free_context(&Context); }
};

TEST(CodecChoice, SampleRateNearestListedEarlierWinsATie)
{
    // The list ends with 0. 44100 is 12100 from 32000 and 3900 from 48000, so 48000 is chosen.
    // 40000 is 8000 from both, and the earlier-listed 32000 wins. 96000 takes 48000. An exact
    // 32000 is kept with no warning.
    static const int rates[] = {32000, 48000, 0};
    AVCodec codec{};
    // A codec built by hand, so the rates it supports are exactly the two listed.
    codec.supported_samplerates = rates;
    struct TCase {
        int Asked;
        int Chosen;
        bool Warned;
    };
    const TCase cases[] = {
        {44100, 48000, true}, {40000, 32000, true}, {32000, 32000, false}, {96000, 48000, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Asked);
        TLogRecorder log;
        TFilesTranscoder ffmpeg;
        TContextOwner ctx;
        ctx.Context->sample_rate = c.Asked;
        ffmpeg.ChooseSampleRate(ctx.Context, &codec);
        EXPECT_EQ(ctx.Context->sample_rate, c.Chosen);
        EXPECT_EQ(log.Has(llWarning,
                          Format("Requested sampling rate unsupported using closest supported (%d)",
                                 c.Chosen)),
                  c.Warned);
    }
}

TEST(CodecChoice, ChannelsTheEncoderTakesNearestTheAskedOnes)
{
    struct TCase {
        const char* Encoder;
        AVChannelLayout Asked;
        AVChannelLayout Chosen;
    };
    const AVChannelLayout Mono = AV_CHANNEL_LAYOUT_MONO, Stereo = AV_CHANNEL_LAYOUT_STEREO,
                          Side51 = AV_CHANNEL_LAYOUT_5POINT1, Side71 = AV_CHANNEL_LAYOUT_7POINT1,
                          Hexagonal60 = AV_CHANNEL_LAYOUT_6POINT0,
                          Side50 = AV_CHANNEL_LAYOUT_5POINT0;
    // There is no constant for ten channels, so the default layout of that count is built; flac is
    // expected to bring it down to the default eight-channel layout.
    AVChannelLayout ten{};
    ffapi::av_channel_layout_default(&ten, 10);
    AVChannelLayout eight{};
    ffapi::av_channel_layout_default(&eight, 8);
    const TCase cases[] = {
        // stereo-only encoders down-mix what is more
        {"mp2", Side51, Stereo},
        {"libmp3lame", Side71, Stereo},
        {"mp2", Mono, Mono},
        // AC-3 keeps 5.1, takes the 5.1 nearest 7.1, and for 6.0 the five
        // channels it shares (no LFE made up)
        {"ac3", Side51, Side51},
        {"ac3", Side71, Side51},
        {"ac3", Hexagonal60, Side50},
        // encoders that list no layouts, by their limits
        {"wmav2", Side51, Stereo},
        {"wmav2", Mono, Mono},
        {"libopencore_amrnb", Stereo, Mono},
        {"flac", ten, eight},
        {"pcm_s16le", Side71, Side71},
    };
    for (const TCase& c : cases) {
        char asked[64] = {};
        // The descriptions feed both the trace and the expected warning text, which names the
        // asked and the chosen layout.
        ffapi::av_channel_layout_describe(&c.Asked, asked, sizeof asked);
        SCOPED_TRACE(testing::Message() << c.Encoder << " asked " << asked);
        const AVCodec* encoder = ffapi::avcodec_find_encoder_by_name(c.Encoder);
        ASSERT_TRUE(encoder);
        TLogRecorder log;
        TFilesTranscoder ffmpeg;
        TContextOwner ctx;
        ASSERT_EQ(ffapi::av_channel_layout_copy(&ctx.Context->ch_layout, &c.Asked), 0);
        ffmpeg.ChooseChannelLayout(ctx.Context, encoder);
        // av_channel_layout_compare returns 0 only for equal layouts, so the chosen layout must
        // match exactly.
        EXPECT_EQ(ffapi::av_channel_layout_compare(&ctx.Context->ch_layout, &c.Chosen), 0);
        char chosen[64] = {};
        ffapi::av_channel_layout_describe(&c.Chosen, chosen, sizeof chosen);
        // The warning is expected exactly when the chosen layout differs from the asked one.
        const bool changed = ffapi::av_channel_layout_compare(&c.Asked, &c.Chosen) != 0;
        EXPECT_EQ(log.Has(llWarning, Format("Requested channel layout %s unsupported using "
                                            "closest supported (%s)",
                                            asked, chosen)),
                  changed);
    }
}

TEST(CodecChoice, PixelFormat)
{
    // Each encoder is looked up by name once, and the test stops if any of the three is missing.
    const AVCodec* x264 = ffapi::avcodec_find_encoder_by_name("libx264");
    const AVCodec* mjpeg = ffapi::avcodec_find_encoder_by_name("mjpeg");
    const AVCodec* mpeg4 = ffapi::avcodec_find_encoder_by_name("mpeg4");
    ASSERT_TRUE(x264 && mjpeg && mpeg4);
    struct TCase {
        const char* Name;
        const AVCodec* Codec;
        AVPixelFormat Format;
        bool Asked;
        int Strict;
        AVPixelFormat Chosen;
    };
    // mpeg4 and the unasked x264 rows end in 4:2:0. For mjpeg given RGB, the expected result is
    // simply the first format that mjpeg lists.
    const TCase cases[] = {
        // libx264 takes 4:2:2 and 4:4:4, which portable players cannot play
        {"x264 422", x264, AV_PIX_FMT_YUV422P, false, 0, AV_PIX_FMT_YUV420P},
        {"x264 444", x264, AV_PIX_FMT_YUV444P, false, 0, AV_PIX_FMT_YUV420P},
        {"x264 422 asked", x264, AV_PIX_FMT_YUV422P, true, 0, AV_PIX_FMT_YUV422P},
        {"mpeg4 rgb", mpeg4, AV_PIX_FMT_BGR24, false, 0, AV_PIX_FMT_YUV420P},
        {"mpeg4 420", mpeg4, AV_PIX_FMT_YUV420P, true, 0, AV_PIX_FMT_YUV420P},
        {"mjpeg rgb", mjpeg, AV_PIX_FMT_BGR24, false, FF_COMPLIANCE_UNOFFICIAL, mjpeg->pix_fmts[0]},
        {"mjpeg 422 unofficial", mjpeg, AV_PIX_FMT_YUV422P, false, FF_COMPLIANCE_UNOFFICIAL,
         AV_PIX_FMT_YUV422P},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesTranscoder ffmpeg;
        TContextOwner ctx;
        ctx.Context->pix_fmt = c.Format;
        // Strictness is set per row; the mjpeg rows use FF_COMPLIANCE_UNOFFICIAL, under which its
        // 4:2:2 passes unchanged.
        ctx.Context->strict_std_compliance = c.Strict;
        // The third argument marks the format as explicitly asked for: x264 then keeps 4:2:2,
        // while an unasked 4:2:2 or 4:4:4 is brought down to 4:2:0.
        ffmpeg.ChoosePixelFormat(ctx.Context, c.Codec, c.Asked);
        EXPECT_EQ(ctx.Context->pix_fmt, c.Chosen);
    }
}

}  // namespace
