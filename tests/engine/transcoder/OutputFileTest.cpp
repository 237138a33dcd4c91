// Opening output files: the container format, the streams created from the
// pending state and the inputs, metadata, muxer settings and join mode. The
// file on disk is only touched when it is opened for the job.

#include <chrono>
#include <fstream>
#include <iterator>

#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/support/NewFileForm.h"
#include "tests/engine/transcoder/FilesTestSupport.h"

namespace {

namespace fs = std::filesystem;

using OutputFile = TFilesTest;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, so a
// comparison with the expected content fails instead of throwing.
std::string ReadAll(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks up one tag with flags 0, so the key matches without regard to case, and an absent tag
// gives an empty string the checks can compare against.
std::string Tag(const AVDictionary* ADict, const char* AKey)
{
    const AVDictionaryEntry* e = ffapi::av_dict_get(ADict, AKey, nullptr, 0);
    return e ? e->value : "";
}

TEST_F(OutputFile, FormatFromTheExtensionOrForced)
{
    // An empty Forced lets the name's extension choose the muxer, while a non-empty one overrides
    // it, as out.avi with "mpeg" gives mpeg; Message is a printf-style pattern that may take the
    // output name.
    struct TCase {
        const char* Name;
        const char* Forced;
        const char* Format;  // empty: refused with Message
        const char* Message;
    };
    const TCase cases[] = {
        {"out.avi", "", "avi", ""},
        {"out.mkv", "", "matroska", ""},
        {"out.xyz", "matroska", "matroska", ""},
        {"out.avi", "mpeg", "mpeg", ""},
        {"out.xyz", "", "", "Unable to find a suitable output format for '%s'"},
        {"out.avi", "no_such_muxer", "",
         "Requested output format 'no_such_muxer' is not a suitable output format"},
        // the server feed no longer exists
        {"http://localhost/feed.ffm", "ffm", "",
         "Requested output format 'ffm' is not a suitable output format"},
    };
    // Each case gets a fresh transcoder with the same input, so a forced name left pending by one
    // case cannot reach the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Forced);
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
        ffmpeg.State().Flast_asked_format = c.Forced;
        // A name with a colon is a URL and is passed unchanged; plain file names are placed inside
        // the test folder.
        const std::string name =
            std::string(c.Name).find(':') == std::string::npos ? InFolder(c.Name) : c.Name;
        const int result = ffmpeg.OpenOutputFile(name, false);
        if (*c.Format) {
            // 1 is the number of output files after this first open, not a plain success flag.
            ASSERT_EQ(result, 1) << ffmpeg.LastErrMsg();
            EXPECT_STREQ(ffmpeg.Output(0)->oformat->name, c.Format);
            // An accepted forced name is consumed, so it does not carry over to a later output.
            EXPECT_TRUE(ffmpeg.State().Flast_asked_format.empty());
        } else {
            EXPECT_EQ(result, -1);
            // For the extension case the name fills the pattern's %s; the other messages have no
            // placeholder and compare as written.
            EXPECT_EQ(ffmpeg.LastErrMsg(), Format(c.Message, name.c_str()));
            EXPECT_EQ(ffmpeg.nb_output_files(), 0);
            // a refused forced name stays pending
            EXPECT_EQ(ffmpeg.State().Flast_asked_format, c.Forced);
        }
    }
}

TEST_F(OutputFile, StreamsFollowTheFormatAndTheInputs)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    // These pending values are set after the input is opened because output options apply to the
    // next output, not to the input.
    ffmpeg.State().Fframe_width = 160;  // output options come after the inputs
    ffmpeg.State().Fframe_height = 120;
    ffmpeg.State().Faudio_sample_rate = 22050;
    ffmpeg.State().Faudio_language = "deu";
    // The "null" filter passes packets unchanged; it is attached only to the pending audio state
    // so the check can see it land on the audio stream alone.
    const AVBitStreamFilter* filter = ffapi::av_bsf_get_by_name("null");
    ASSERT_NE(filter, nullptr);
    ffmpeg.State().Faudio_bitstream_filters = {filter};
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), 1) << ffmpeg.LastErrMsg();

    const AVFormatContext* ctx = ffmpeg.Output(0);
    const TFileStreams& streams = ffmpeg.OutputStreams(0);
    ASSERT_EQ(ctx->nb_streams, 2u);
    ASSERT_EQ(streams.Items.size(), 2u);
    const AVCodecContext* video = streams.Items[0]->codec.get();
    const AVCodecContext* audio = streams.Items[1]->codec.get();
    EXPECT_EQ(streams.Items[0]->st, ctx->streams[0]);
    EXPECT_EQ(video->codec_type, AVMEDIA_TYPE_VIDEO);
    // No video codec name is pending, so the encoder is the container's default video codec.
    EXPECT_EQ(video->codec_id, ctx->oformat->video_codec);
    EXPECT_EQ(video->width, 160);
    EXPECT_EQ(video->height, 120);
    // The time base 1/25 is the inverse of the input's 25 pictures a second.
    EXPECT_EQ(video->time_base.num, 1);
    EXPECT_EQ(video->time_base.den, 25);
    // With Fframe_pix_fmt still -1 (none asked), the pixel format comes from elsewhere, here
    // YUV420P.
    EXPECT_EQ(video->pix_fmt, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(audio->codec_type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(audio->sample_rate, 22050);
    EXPECT_EQ(audio->ch_layout.nb_channels, 2);
    EXPECT_EQ(Tag(ctx->streams[1]->metadata, "language"), "deu");
    EXPECT_TRUE(streams.Items[0]->BitstreamFilters.empty());
    EXPECT_EQ(streams.Items[1]->BitstreamFilters, std::vector<const AVBitStreamFilter*>{filter});
    // the per-stream state is consumed, the frame size is not
    EXPECT_TRUE(ffmpeg.State().Faudio_language.empty());
    EXPECT_TRUE(ffmpeg.State().Faudio_bitstream_filters.empty());
    EXPECT_EQ(ffmpeg.State().Fframe_pix_fmt, -1);
    EXPECT_EQ(ffmpeg.State().Fframe_width, 160);
    // One encoder is counted for each created stream.
    EXPECT_EQ(ffmpeg.nb_ocodecs(), 2);
}

// The input has no audio, so no audio stream is made and the pending audio codec name survives for
// a later output, while the video name is used and cleared.
TEST_F(OutputFile, AKindTheInputsLackIsNotCreatedAndItsNameStaysPending)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("rawvideo.avi")));  // video only
    ffmpeg.State().Faudio_codec_name = "mp2";
    ffmpeg.State().Fvideo_codec_name = "mpeg4";
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), 1) << ffmpeg.LastErrMsg();
    ASSERT_EQ(ffmpeg.Output(0)->nb_streams, 1u);
    EXPECT_EQ(ffmpeg.Output(0)->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(ffmpeg.OutputCodec(0), ffapi::avcodec_find_encoder_by_name("mpeg4"));
    EXPECT_EQ(ffmpeg.State().Faudio_codec_name, "mp2");
    EXPECT_TRUE(ffmpeg.State().Fvideo_codec_name.empty());
}

TEST_F(OutputFile, AudioTimeBaseFollowsTheRateTheEncoderTakes)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("pcm16_stereo.wav")));
    ffmpeg.State().Faudio_codec_name = "ac3";
    // 22050 is not among ac3's rates, so the expected 32000 is the closest of the three: 9950
    // away, against 22050 and 25950.
    ffmpeg.State().Faudio_sample_rate = 22050;  // ac3 has 32000, 44100 and 48000
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.mka"), false), 1) << ffmpeg.LastErrMsg();
    const AVCodecContext* audio = ffmpeg.OutputStreams(0).Items.at(0)->codec.get();
    EXPECT_EQ(audio->sample_rate, 32000);
    EXPECT_EQ(audio->time_base.num, 1);
    // The time base follows the rate actually set, 1/32000, not the asked 1/22050.
    EXPECT_EQ(audio->time_base.den, 32000);
    EXPECT_EQ(audio->sample_fmt, AV_SAMPLE_FMT_FLTP);
}

TEST_F(OutputFile, StreamCreationFailuresBecomeMessages)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    // A video encoder asked for an audio stream makes that stream fail; the whole output is then
    // dropped and its pending audio state cleared.
    ffmpeg.State().Faudio_codec_name = "mpeg4";
    ffmpeg.State().Faudio_language = "deu";
    EXPECT_EQ(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), -1);
    EXPECT_EQ(ffmpeg.LastErrMsg(), "new_audio_stream fail: Invalid encoder type 'mpeg4'");
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);
    EXPECT_TRUE(ffmpeg.State().Faudio_codec_name.empty());
    EXPECT_TRUE(ffmpeg.State().Faudio_language.empty());

    // a failed stream of any kind forgets its language with its other state
    ffmpeg.State().Fvideo_rc_override_string = "10";
    ffmpeg.State().Fvideo_language = "fra";
    EXPECT_EQ(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), -1);
    EXPECT_EQ(ffmpeg.LastErrMsg(), "new_video_stream fail: error parsing rc_override");
    EXPECT_TRUE(ffmpeg.State().Fvideo_language.empty());
}

TEST_F(OutputFile, RateControlOverrides)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("rawvideo.avi")));
    // Two overrides separated by '/': start frame, end frame, then quality; a positive quality is
    // a fixed qscale with factor 1, and a negative one gives qscale 0 and factor -q/100, so -50
    // gives 0.5.
    ffmpeg.State().Fvideo_rc_override_string = "0,100,5/200,300,-50";
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), 1) << ffmpeg.LastErrMsg();
    const AVCodecContext* video = ffmpeg.OutputStreams(0).Items.at(0)->codec.get();
    ASSERT_EQ(video->rc_override_count, 2);
    EXPECT_EQ(video->rc_override[0].start_frame, 0);
    EXPECT_EQ(video->rc_override[0].end_frame, 100);
    EXPECT_EQ(video->rc_override[0].qscale, 5);
    EXPECT_FLOAT_EQ(video->rc_override[0].quality_factor, 1.0f);
    EXPECT_EQ(video->rc_override[1].start_frame, 200);
    EXPECT_EQ(video->rc_override[1].end_frame, 300);
    EXPECT_EQ(video->rc_override[1].qscale, 0);
    EXPECT_FLOAT_EQ(video->rc_override[1].quality_factor, 0.5f);
}

TEST_F(OutputFile, MetadataFirstValueWinsAndTheTimeStampIsTheCreationTime)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("pcm16_stereo.wav")));
    // "title" appears twice; only the first value, "A", is kept.
    ffmpeg.State().Fmetadata = {{"title", "A"}, {"artist", "X"}, {"title", "B"}};
    // 86400 is taken as seconds since 1970, one day, so the creation time is midnight UTC on 2
    // January 1970, written with six fraction digits.
    ffmpeg.State().Frecording_timestamp = 86400;
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.mka"), false), 1) << ffmpeg.LastErrMsg();
    EXPECT_EQ(Tag(ffmpeg.Output(0)->metadata, "title"), "A");
    EXPECT_EQ(Tag(ffmpeg.Output(0)->metadata, "artist"), "X");
    EXPECT_EQ(Tag(ffmpeg.Output(0)->metadata, "creation_time"), "1970-01-02T00:00:00.000000Z");
    // The metadata list is consumed by the output that took it.
    EXPECT_TRUE(ffmpeg.State().Fmetadata.empty());
}

TEST_F(OutputFile, MuxerSettings)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    // Forcing "vcd" selects the MPEG program stream muxer whatever the .mpg extension would pick.
    ffmpeg.State().Flast_asked_format = "vcd";
    ffmpeg.State().Fmux_preload = 0.44f;  // as the vcd target sets it
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.mpg"), false), 1) << ffmpeg.LastErrMsg();
    // "preload" is a muxer option, so the lookup searches the context's children.
    int64_t preload = 0;
    ASSERT_GE(ffapi::av_opt_get_int(ffmpeg.Output(0), "preload", AV_OPT_SEARCH_CHILDREN, &preload),
              0);
    // 0.44f is stored slightly under 0.44, so a million times it, cut to a whole number, is 439999
    // rather than 440000.
    EXPECT_EQ(preload, 439999);                      // truncated, not rounded
    EXPECT_EQ(ffmpeg.Output(0)->max_delay, 699999);  // 0.7 in single precision
    EXPECT_TRUE(ffmpeg.Output(0)->flags & AVFMT_FLAG_NONBLOCK);
}

TEST_F(OutputFile, JoinSumsTheInputDurations)
{
    TFilesTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("ntsc.avi")));
    const int64_t first = ffmpeg.Input(0)->duration;
    const int64_t second = ffmpeg.Input(1)->duration;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Join mode registers one output under two indexes, so the count returned is 2 for a single
    // opened file.
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("joined.avi"), true), 2) << ffmpeg.LastErrMsg();
    EXPECT_TRUE(ffmpeg.JoinMode());
    // The joined output's length is the sum of the two inputs' durations.
    EXPECT_EQ(ffmpeg.TotalOutputDuration(), first + second);
    EXPECT_EQ(ffmpeg.Output(1), ffmpeg.Output(0));
    EXPECT_EQ(&ffmpeg.OutputStreams(1), &ffmpeg.OutputStreams(0));

    EXPECT_EQ(ffmpeg.OpenOutputFile(InFolder("second.avi"), false), -1);
    // After a join, any further output is refused and the count stays at the two entries.
    EXPECT_EQ(ffmpeg.LastErrMsg(), "Cannot join more than one output file.");
    EXPECT_EQ(ffmpeg.nb_output_files(), 2);

    // one input: no join mode, and more outputs may follow
    TFilesTranscoder single;
    ASSERT_TRUE(single.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    // With one input there is nothing to join, so the flag is ignored and the count is 1.
    ASSERT_EQ(single.OpenOutputFile(InFolder("a.avi"), true), 1) << single.LastErrMsg();
    EXPECT_FALSE(single.JoinMode());
    EXPECT_EQ(single.OpenOutputFile(InFolder("b.avi"), false), 2) << single.LastErrMsg();
}

TEST_F(OutputFile, NewStreamOptions)
{
    TFilesTranscoder ffmpeg;
    try {
        // A new stream needs an output file to attach to; the refusal is thrown, not returned.
        ffmpeg.NewOutputStream(AVMEDIA_TYPE_AUDIO);
        FAIL() << "newaudio without an output file must raise";
    } catch (const FFmpegException& e) {
        EXPECT_STREQ(e.what(), "At least one output file must be specified");
    }
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    ASSERT_EQ(ffmpeg.OpenOutputFile(InFolder("out.mkv"), false), 1) << ffmpeg.LastErrMsg();
    // The map is indexed by stream position: streams 0 to 2 get id 0 and stream 3 gets 301.
    ffmpeg.State().Fstreamid_map = {0, 0, 0, 301};
    ffmpeg.State().Fvideo_codec_name = "mpeg4";
    ffmpeg.NewOutputStream(AVMEDIA_TYPE_VIDEO);
    const AVFormatContext* ctx = ffmpeg.Output(0);
    ASSERT_EQ(ctx->nb_streams, 3u);  // from the file: video, audio
    EXPECT_EQ(ctx->streams[2]->id, 0);
    ffmpeg.NewOutputStream(AVMEDIA_TYPE_VIDEO);
    ASSERT_EQ(ctx->nb_streams, 4u);
    EXPECT_EQ(ctx->streams[3]->id, 301);
    EXPECT_EQ(ffmpeg.OutputStreams(0).Items.size(), 4u);
    // the name was consumed by the first new stream
    EXPECT_EQ(ffmpeg.OutputCodec(2), ffapi::avcodec_find_encoder_by_name("mpeg4"));
    EXPECT_EQ(ffmpeg.OutputCodec(3), nullptr);
}

// Neither an existing file nor an empty one is touched while outputs are merely opened, and a job
// that never ran leaves both with the same bytes and write time.
TEST_F(OutputFile, AnExistingFileKeepsItsBytesUntilTheJobEndsWell)
{
    const fs::path existing = folder / "existing.avi";
    {
        std::ofstream(existing, std::ios::binary) << "precious bytes";
    }
    const auto written = fs::last_write_time(existing);
    const fs::path empty = folder / "empty.avi";
    {
        std::ofstream(empty, std::ios::binary);
    }
    {
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
        ASSERT_EQ(ffmpeg.OpenOutputFile(existing.string(), false), 1) << ffmpeg.LastErrMsg();
        ASSERT_EQ(ffmpeg.OpenOutputFile(empty.string(), false), 2) << ffmpeg.LastErrMsg();
        EXPECT_EQ(ReadAll(existing), "precious bytes");
        ffmpeg.Cleanup();  // a job that never ran
    }
    EXPECT_EQ(ReadAll(existing), "precious bytes");
    EXPECT_EQ(fs::last_write_time(existing), written);
    EXPECT_TRUE(fs::exists(empty));

    // opened for the job, the output is a new file beside it, which the
    // context's name opens; when nothing was written it goes, and the file
    // stays as it was
    for (const bool hidden : NewFileForms) {
        SCOPED_TRACE(NewFileFormName(hidden));
        const TNewFileForm form(hidden);
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
        ASSERT_EQ(ffmpeg.OpenOutputFile(existing.string(), false), 1);
        ASSERT_EQ(ffmpeg.OpenOutputIO(0), 0) << ffmpeg.LastErrMsg();
        EXPECT_EQ(ReadAll(existing), "precious bytes");
        EXPECT_TRUE(fs::is_regular_file(FromAVFileName(ffmpeg.Output(0)->url)));
        // The folder holds existing.avi and empty.avi; the new file adds one more listed entry in
        // one form and none in the other.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  hidden ? 3 : 2);
        ffmpeg.Cleanup();
        EXPECT_EQ(ReadAll(existing), "precious bytes");
        // With nothing written, Cleanup removes the new file, leaving only the two files from
        // before.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

TEST_F(OutputFile, AnOutputThatIsAnInputIsRefused)
{
    const fs::path input = folder / "in.wav";
    fs::copy_file(ClipPath("pcm16_stereo.wav"), input);
    const std::string before = ReadAll(input);
    fs::create_directories(folder / "sub");
    fs::create_symlink(input, folder / "link.wav");
    // The same file named directly, through "sub/..", and through a symbolic link must each be
    // found equal to the input.
    const std::string names[] = {input.string(), (folder / "sub" / ".." / "in.wav").string(),
                                 (folder / "link.wav").string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(input.string()));
        EXPECT_EQ(ffmpeg.OpenOutputFile(name, false), -1);
        EXPECT_EQ(ffmpeg.LastErrMsg(), name + ": the output file is also an input file");
        EXPECT_EQ(ffmpeg.nb_output_files(), 0);
    }
    // None of the refusals wrote to the input.
    EXPECT_EQ(ReadAll(input), before);
}

TEST_F(OutputFile, ANameTooLongIsRefusedNotCut)
{
    TFilesTranscoder ffmpeg;
    // 3000 characters exceed the limit for a single file name component.
    const std::string name = InFolder(std::string(3000, 'b') + ".avi");
    EXPECT_EQ(ffmpeg.OpenOutputFile(name, false), -1);
    // The name is refused with the system's "File name too long" text rather than shortened to
    // fit.
    EXPECT_EQ(ffmpeg.LastErrMsg(), name + ": File name too long");
}

}  // namespace
