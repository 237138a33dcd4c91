// Opening input files: every generated clip, the per-input state each opening
// consumes, start time, program selection and the failures.

#include <cmath>

#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/transcoder/FilesTestSupport.h"
#include "tests/fixtures/ClipNames.h"

namespace {

// The two clips named here are generated so that opening them fails; every other generated clip
// must open.
bool ExpectedToOpen(std::string_view AName)
{
    return AName != "empty.avi" && AName != "text.avi";
}

TEST(InputFile, EveryClipOpensWithADecoderContextPerStream)
{
    for (std::string_view name : fixtures::GeneratedClipNames) {
        SCOPED_TRACE(std::string(name));
        TFilesTranscoder ffmpeg;
        // Verbosity 1 also makes the opening describe the file in the log, so this path runs for
        // every clip as well.
        ffmpeg.State().Fverbose = 1;  // also describes each file in the log
        const bool opened = ffmpeg.OpenInputFile(ClipPath(name));
        ASSERT_EQ(opened, ExpectedToOpen(name)) << ffmpeg.LastErrMsg();
        if (!opened) {
            EXPECT_EQ(ffmpeg.nb_input_files(), 0);
            // rfind with position 0 can only match at the start of the string, so this checks that
            // the message begins with the file's path followed by ": ".
            EXPECT_EQ(ffmpeg.LastErrMsg().rfind(ClipPath(name) + ": ", 0), 0u)
                << ffmpeg.LastErrMsg();
            continue;
        }
        ASSERT_EQ(ffmpeg.nb_input_files(), 1);
        const AVFormatContext* ctx = ffmpeg.Input(0);
        const TFileStreams& streams = ffmpeg.InputStreams(0);
        // Opening builds one codec item per stream, in stream order, and each item points at its
        // own stream.
        ASSERT_EQ(streams.Items.size(), ctx->nb_streams);
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const TStreamCodec& item = *streams.Items[i];
            EXPECT_EQ(item.st, ctx->streams[i]);
            ASSERT_TRUE(item.codec);
            EXPECT_EQ(item.codec->codec_type, ctx->streams[i]->codecpar->codec_type);
            EXPECT_EQ(item.codec->codec_id, ctx->streams[i]->codecpar->codec_id);
        }
    }
}

// Each opening overwrites the audio and picture fields with those of the file just opened. The
// total output duration keeps only the largest duration seen so far.
TEST(InputFile, TakesTheLastStreamsParametersAndTheLongestDuration)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("pcm_u8.wav"))) << ffmpeg.LastErrMsg();
    EXPECT_EQ(ffmpeg.State().Faudio_sample_rate, 22050);
    EXPECT_EQ(ffmpeg.State().Faudio_channels, 1);
    EXPECT_EQ(ffmpeg.State().Faudio_sample_fmt, AV_SAMPLE_FMT_U8);
    // The WAV clip lasts about one second, so about 1,000,000 µs, give or take 100,000.
    const int64_t oneSecond = ffmpeg.TotalOutputDuration();
    EXPECT_NEAR(static_cast<double>(oneSecond), 1e6, 1e5);

    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("h264_aac_16x9.mp4"))) << ffmpeg.LastErrMsg();
    EXPECT_EQ(ffmpeg.State().Fframe_width, 320);
    EXPECT_EQ(ffmpeg.State().Fframe_height, 240);
    EXPECT_NEAR(ffmpeg.State().Fframe_aspect_ratio, 16.0 / 9.0, 1e-4);
    EXPECT_EQ(ffmpeg.State().Fframe_rate.num, 25);
    EXPECT_EQ(ffmpeg.State().Faudio_sample_rate, 44100);
    EXPECT_EQ(ffmpeg.State().Faudio_channels, 2);
    EXPECT_NEAR(static_cast<double>(ffmpeg.TotalOutputDuration()), 2e6, 1e5);

    // a shorter file leaves the longest duration
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("pcm_u8.wav")));
    EXPECT_NEAR(static_cast<double>(ffmpeg.TotalOutputDuration()), 2e6, 1e5);
    // and a plain 4:3 picture has no sample aspect ratio
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    EXPECT_NEAR(ffmpeg.State().Fframe_aspect_ratio, 4.0 / 3.0, 1e-4);
    EXPECT_EQ(ffmpeg.nb_input_files(), 4);
}

// The requested start time is added to the file's own start, and the sum is negated into the
// input's time-stamp offset. For a file starting at 1,400,000 µs, the offset would be -2,400,000.
TEST(InputFile, StartTimeSeeksAndOffsetsTheTimeStamps)
{
    TFilesTranscoder ffmpeg;
    ffmpeg.State().Fstart_time = 1000000;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg2_mp2.ts"))) << ffmpeg.LastErrMsg();
    const int64_t fileStart = ffmpeg.Input(0)->start_time;
    ASSERT_NE(fileStart, AV_NOPTS_VALUE);
    ASSERT_GT(fileStart, 0);  // MPEG-TS clips do not start at 0
    EXPECT_EQ(ffmpeg.TsOffset(0), -(1000000 + fileStart));
    EXPECT_EQ(ffmpeg.State().Fstart_time, 0);  // consumed

    // the first packet read comes from about one second in
    AVPacket* pkt = ffapi::av_packet_alloc();
    ASSERT_GE(ffapi::av_read_frame(ffmpeg.Input(0), pkt), 0);
    const AVStream* st = ffmpeg.Input(0)->streams[pkt->stream_index];
    // The packet's dts is rescaled to microseconds and the file start is taken off. Anything over
    // half a second shows the demuxer was seeked, not read from the start.
    const int64_t at =
        ffapi::av_rescale_q(pkt->dts, st->time_base, AVRational{1, 1000000}) - fileStart;
    EXPECT_GT(at, 500000);
    ffapi::av_packet_free(&pkt);

    // copied time stamps keep only the input offset
    ffmpeg.State().Fcopy_ts = true;
    ffmpeg.State().Finput_ts_offset = 250000;
    ffmpeg.State().Fstart_time = 1000000;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg2_mp2.ts")));
    EXPECT_EQ(ffmpeg.TsOffset(1), 250000);
}

TEST(InputFile, ProgramSelection)
{
    TFilesTranscoder ffmpeg;
    ffmpeg.State().Fopt_programid = 4711;
    ffmpeg.State().Fvideo_codec_name = "mpeg2video";
    // An unknown program id makes the opening fail. The forced video decoder name is still
    // cleared, so a failed opening also consumes the pending state.
    EXPECT_FALSE(ffmpeg.OpenInputFile(ClipPath("mpeg2_mp2.ts")));
    EXPECT_EQ(ffmpeg.LastErrMsg(), "Specified program id not found");
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_TRUE(ffmpeg.State().Fvideo_codec_name.empty());

    // the program the file has keeps its streams
    TFilesTranscoder probe;
    ASSERT_TRUE(probe.OpenInputFile(ClipPath("mpeg2_mp2.ts")));
    ASSERT_GE(probe.Input(0)->nb_programs, 1u);
    // This is the id of the first program the clip really has, so selecting it must not discard
    // any stream.
    const int id = probe.Input(0)->programs[0]->id;
    ffmpeg.State().Fopt_programid = id;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg2_mp2.ts"))) << ffmpeg.LastErrMsg();
    EXPECT_EQ(ffmpeg.State().Fopt_programid, 0);
    const AVFormatContext* ctx = ffmpeg.Input(0);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        EXPECT_EQ(ctx->streams[i]->discard, AVDISCARD_DEFAULT) << i;
}

TEST(InputFile, DisabledKindsAreDiscarded)
{
    TFilesTranscoder ffmpeg;
    // Only the video streams of the file are set to AVDISCARD_ALL; the audio stays at the default.
    ffmpeg.State().Fvideo_disable = true;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    const AVFormatContext* ctx = ffmpeg.Input(0);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        EXPECT_EQ(ctx->streams[i]->discard,
                  ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? AVDISCARD_ALL
                                                                              : AVDISCARD_DEFAULT);
}

TEST(InputFile, ForcedFormatAndDecoders)
{
    TFilesTranscoder ffmpeg;
    ffmpeg.State().Flast_asked_format = "no_such_format";
    // An unknown forced format raises FFmpegException, while a bad decoder name only makes
    // OpenInputFile return false with a message.
    try {
        ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi"));
        FAIL() << "an unknown forced format must raise";
    } catch (const FFmpegException& e) {
        EXPECT_STREQ(e.what(), "Unknown input format: \"no_such_format\"");
    }

    struct TCase {
        const char* Video;
        const char* Audio;
        bool Opens;
        const char* Message;
    };
    // A name that exists but decodes the wrong media type gives "Invalid decoder type", and a name
    // with no decoder gives "Unknown decoder". A matching video and audio pair opens.
    const TCase cases[] = {
        {"mp2", "", false, "Invalid decoder type 'mp2'"},
        {"", "mpeg4", false, "Invalid decoder type 'mpeg4'"},
        {"no_such_decoder", "", false, "Unknown decoder 'no_such_decoder'"},
        {"mpeg4", "mp2", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Video) + "/" + c.Audio);
        TFilesTranscoder t;
        t.State().Fvideo_codec_name = c.Video;
        t.State().Faudio_codec_name = c.Audio;
        // The subtitle decoder name is set in every case to check that it too is cleared, whether
        // the opening succeeds or fails.
        t.State().Fsubtitle_codec_name = "dvdsub";
        EXPECT_EQ(t.OpenInputFile(ClipPath("mpeg4_mp2.avi")), c.Opens);
        if (!c.Opens) {
            EXPECT_EQ(t.LastErrMsg(), c.Message);
        }
        // consumed either way
        EXPECT_TRUE(t.State().Fvideo_codec_name.empty());
        EXPECT_TRUE(t.State().Faudio_codec_name.empty());
        EXPECT_TRUE(t.State().Fsubtitle_codec_name.empty());
    }

    // a forced format that fits the file opens it with that demuxer
    ffmpeg.State().Flast_asked_format = "wav";
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("pcm16_stereo.wav"))) << ffmpeg.LastErrMsg();
    EXPECT_STREQ(ffmpeg.Input(0)->iformat->name, "wav");
    EXPECT_TRUE(ffmpeg.State().Flast_asked_format.empty());
}

TEST(InputFile, ANameTooLongIsRefusedNotCut)
{
    TFilesTranscoder ffmpeg;
    // The path is far longer than a file name may be. The opening must report the system's "File
    // name too long" error instead of trying a shortened name.
    const std::string name = "/tmp/" + std::string(3000, 'a') + ".avi";
    EXPECT_FALSE(ffmpeg.OpenInputFile(name));
    EXPECT_EQ(ffmpeg.LastErrMsg(), name + ": File name too long");
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
}

}  // namespace

// A demuxer that waits (for a live playlist's next segment, say) asks the
// input's interrupt callback, which gives up once a stop was asked for.
TEST(InputFile, AnInputGivesUpWaitingOnStop)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi"))) << ffmpeg.LastErrMsg();
    // The demuxer calls this callback with this opaque pointer. It returns 0 to go on waiting and
    // 1 once Stop has been asked for, even Stop(false), which does not wait.
    const AVIOInterruptCB& interrupt = ffmpeg.Input(0)->interrupt_callback;
    ASSERT_NE(interrupt.callback, nullptr);
    EXPECT_EQ(interrupt.callback(interrupt.opaque), 0);
    ffmpeg.Stop(false);
    EXPECT_EQ(interrupt.callback(interrupt.opaque), 1);
}
