// A sound file with a front cover, converted into a video output: the cover
// is an ordinary picture stream there (muxers take an attached picture only
// in a still-picture codec), and it lasts as long as the sound. Beside
// moving pictures the cover has no say.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using CoverPicture = TTranscodeTest;

// The disposition of the file's first picture stream.
int PictureDisposition(const std::string& APath)
{
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return -1;
    // A program stream says what it holds only once read.
    ffapi::avformat_find_stream_info(ctx, nullptr);
    int disposition = -1;
    for (unsigned i = 0; i < ctx->nb_streams && disposition < 0; ++i)
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            disposition = ctx->streams[i]->disposition;
    ffapi::avformat_close_input(&ctx);
    return disposition;
}

TEST_F(CoverPicture, BecomesAPictureStreamAsLongAsTheSound)
{
    const struct {
        const char* Input;
        const char* Output;
        int MinPictures;  // a constant rate writes the picture for every frame
    } cases[] = {
        {"cover.mp3", "cover.mp4", 60},
        {"cover.m4a", "cover.avi", 60},
        {"cover.mp3", "cover.mpg", 60},
        {"cover.m4a", "cover.mkv", 2},  // a variable rate: fewer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Input) + " -> " + c.Output);
        TTestTranscoder ffmpeg;
        const std::string out = InFolder(c.Output);
        RunConversion(ffmpeg, {c.Input}, out, [](TTestTranscoder& f) {
            f.State().Fframe_width = 320;
            f.State().Fframe_height = 240;
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(out);
        const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
        const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(video && audio);
        const int disposition = PictureDisposition(out);
        EXPECT_GE(disposition, 0);
        EXPECT_EQ(disposition & AV_DISPOSITION_ATTACHED_PIC, 0);
        EXPECT_GE(video->Packets, c.MinPictures);
        EXPECT_TRUE(video->DtsIncreasing);
        EXPECT_NEAR(video->Start, audio->Start, 0.1);
        EXPECT_NEAR(video->End, audio->End, 0.1);
        EXPECT_GT(audio->End - audio->Start, 2.5);
    }
}

}  // namespace

TEST_F(CoverPicture, GivesWayToMovingPictures)
{
    // The cover is stored after the moving pictures: the output still takes
    // their size, rate and pictures.
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("moving.avi");
    RunConversion(ffmpeg, {"cover_video.mp4"}, out);
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(out));
    ASSERT_EQ(probe.VideoStreamCount(), 1);
    const TVideoStreamInfo video = probe.FirstVideoStreamInfo();
    EXPECT_EQ(video.Width, 320);
    EXPECT_EQ(video.Height, 240);
    EXPECT_EQ(av_q2d(video.FrameRate), 25.0);
    EXPECT_EQ(FirstAndLastFrameNumber(out), std::make_pair(0, 24));
}

TEST_F(CoverPicture, EndsWithTheSoundARecordingTimeKeeps)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("first_second.mp4");
    RunConversion(ffmpeg, {"cover.mp3"}, out,
                  [](TTestTranscoder& f) { f.State().Frecording_time = 1000000; });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const auto scan = ScanFile(out);
    const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
    const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video && audio);
    EXPECT_NEAR(audio->End, 1.0, 0.1);
    EXPECT_NEAR(video->End, audio->End, 0.1);
}
