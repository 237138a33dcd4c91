// The limits of a conversion: start and recording time, frame and size
// limits, and a stop asked for in the middle.

#include <filesystem>

#include "platform/Sync.h"

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using Limits = TTranscodeTest;

TEST_F(Limits, StartAndRecordingTime)
{
    struct TCase {
        const char* Name;
        int64_t InputStart;     // seek in the input (before it is opened)
        int64_t RecordingTime;  // microseconds, 0 = none
        double Seconds;
        int FirstFrame;
    };
    const TCase cases[] = {
        {"first_second.mp4", 0, 1000000, 1.0, 0},
        {"from_half.mp4", 500000, 0, 1.5, 12},
        {"half_then_one.mp4", 500000, 1000000, 1.0, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestTranscoder ffmpeg;
        ffmpeg.State().Fstart_time = c.InputStart;
        ffmpeg.State().Faudio_disable = true;
        RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder(c.Name), [&](TTestTranscoder& f) {
            f.State().Faudio_disable = true;
            if (c.RecordingTime != 0)
                f.State().Frecording_time = c.RecordingTime;
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(InFolder(c.Name));
        const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(video);
        EXPECT_NEAR(video->End - video->Start, c.Seconds, 0.1);
        const auto [first, last] = FirstAndLastFrameNumber(InFolder(c.Name));
        EXPECT_NEAR(first, c.FirstFrame, 1);
        EXPECT_NEAR(last - first + 1, c.Seconds * 25, 1);
    }
}

TEST_F(Limits, FrameLimitEndsTheConversionWhileAudioRemains)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("frames.mkv");
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out,
                  [](TTestTranscoder& f) { f.State().Fmax_frames[0] = 10; });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const auto scan = ScanFile(out);
    ASSERT_TRUE(FindStream(scan, AVMEDIA_TYPE_VIDEO));
    EXPECT_EQ(FindStream(scan, AVMEDIA_TYPE_VIDEO)->Packets, 10);
    ASSERT_TRUE(FindStream(scan, AVMEDIA_TYPE_AUDIO));
    EXPECT_LT(FindStream(scan, AVMEDIA_TYPE_AUDIO)->End, 1.5);
}

TEST_F(Limits, SizeLimitStopsReadingSoonAfterIt)
{
    const auto sizeOf = [&](int64_t limit) {
        TTestTranscoder ffmpeg;
        const std::string out = InFolder(limit ? "limited.avi" : "whole.avi");
        RunConversion(ffmpeg, {"rawvideo.avi"}, out, [&](TTestTranscoder& f) {
            f.State().Fvideo_stream_copy = 1;
            f.State().Flimit_filesize = limit;
        });
        EXPECT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        return static_cast<int64_t>(std::filesystem::file_size(out));
    };
    const int64_t whole = sizeOf(0);
    const int64_t limit = 600000;
    ASSERT_GT(whole, 2 * limit);
    const int64_t limited = sizeOf(limit);
    EXPECT_GT(limited, limit);
    // a raw picture is 115200 bytes; a few may be buffered by the muxer
    EXPECT_LT(limited, limit + 6 * 115200);
}

TEST_F(Limits, StopMidRunWritesTheTrailer)
{
    TTestTranscoder ffmpeg;
    ffmpeg.ReportInterval = 0;
    int reports = 0;
    int lastFileIndex = 0;
    ffmpeg.OnProgress = [&](TCustomFFmpeg* sender, int fileIndex, int, int, float, float, int64_t,
                            int64_t duration, int64_t) {
        ++reports;
        lastFileIndex = fileIndex;
        // 1e16 microseconds: no stream has passed time 0 yet
        if (duration > 500000 && duration < 10000000000000000LL)
            sender->Stop(false);
    };
    // As below: an encoder that holds no picture back, so that the output
    // holds what was converted before the stop.
    ffmpeg.CodecThreads = 1;
    const std::string out = InFolder("stopped.mp4");
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out,
                  [](TTestTranscoder& f) { f.State().Fvideo_codec_name = "mpeg4"; });
    EXPECT_FALSE(ffmpeg.Finished());
    EXPECT_FALSE(ffmpeg.FatalException()) << ffmpeg.FatalMessage();
    EXPECT_EQ(lastFileIndex, -1);  // the final report came
    EXPECT_GT(reports, 1);
    // mp4 is only readable with its trailer
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(out)) << probe.LastErrMsg();
    const double seconds = probe.FileStreamInfo().Duration / 1e6;
    EXPECT_GT(seconds, 0.4);
    EXPECT_LT(seconds, 1.5);
}

TEST_F(Limits, StopFromTheMainThreadWhileTheWorkerConverts)
{
    TTestTranscoder ffmpeg;
    ffmpeg.ReportInterval = 0;
    // An encoder that holds no picture back (MPEG-4 without B pictures, on
    // one thread), so that the output holds all that was converted before
    // the stop: a stop drops what an encoder still holds a tenth of a second
    // after it, which x264's look-ahead can on a busy machine.
    ffmpeg.CodecThreads = 1;
    TEvent reached(true, false);
    TEvent stopAsked(true, false);
    ffmpeg.OnProgress = [&](TCustomFFmpeg*, int fileIndex, int, int, float, float, int64_t,
                            int64_t duration, int64_t) {
        // The worker waits here, mid-run, until the stop has been asked.
        // (1e16 microseconds: no stream has passed time 0 yet)
        if (fileIndex >= 0 && duration > 500000 && duration < 10000000000000000LL &&
            !reached.IsSet()) {
            reached.SetEvent();
            stopAsked.WaitFor(60000);
        }
    };
    const std::string out = InFolder("threaded.mkv");
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi")));
    ffmpeg.State().Fvideo_codec_name = "mpeg4";
    ASSERT_GT(ffmpeg.OpenOutputFile(out, false), 0) << ffmpeg.LastErrMsg();
    TThread* worker = ffmpeg.StartConvert(true, TThreadPriority::tpNormal);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    ASSERT_EQ(reached.WaitFor(60000), TWaitResult::wrSignaled);
    ffmpeg.Stop(false);
    stopAsked.SetEvent();
    ffmpeg.Stop(true);
    EXPECT_FALSE(ffmpeg.Finished());
    EXPECT_FALSE(ffmpeg.FatalException()) << ffmpeg.FatalMessage();
    EXPECT_TRUE(ffmpeg.EncodersAndDecodersClosed());
    const auto scan = ScanFile(out);
    ASSERT_EQ(scan.size(), 2u);
    for (const TStreamScan& s : scan) {
        EXPECT_GT(s.End, 0.4);
        EXPECT_LT(s.End, 1.6);
    }
}

}  // namespace
