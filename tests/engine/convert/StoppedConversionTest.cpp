// A stop during a conversion whose encoder holds many pictures back: H.264
// at 1920x1080, whose look-ahead and frame threads hold two seconds of
// pictures, on every core, on two threads, and at the idle priority. The
// task ends within 0.3 s of the stop; what the encoder held is dropped, the
// output plays, its sound ends with its pictures, and the last report's time
// is the length the output holds.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "engine/probe/AVProbe.h"
#include "platform/Thread.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/ThreadWait.h"
#include "tests/player/support/RealTimeRuns.h"

namespace {

constexpr double StopBoundSeconds = 0.3;

struct TStopCase {
    const char* What;
    TThreadPriority Priority;
    int Share;  // CodecThreads: 0, every core
};

class StoppedConversion : public TTranscodeTest {
protected:
    // Converts the clip to 1920x1080 H.264 and AAC, stopped from the job's
    // own report once the encoder has taken AtStop pictures.
    TRealTimeRun StopOnce(const TStopCase& ACase)
    {
        constexpr int AtStop = 70;  // of 100: its look-ahead is full
        TTestTranscoder ffmpeg;
        ffmpeg.CodecThreads = ACase.Share;
        ffmpeg.ReportInterval = 0;
        std::mutex lock;  // guards what the handlers note
        std::chrono::steady_clock::time_point stopTime;
        bool stopped = false;
        int fed = 0;                 // pictures the encoder had taken at the stop
        double waitedAtStop = 0;     // the job thread's wait for a processor
        double ended = -1;           // seconds from the stop to the task's end
        double waitedToEnd = 0;      // meanwhile
        double reportedSeconds = 0;  // the last report's time
        ffmpeg.OnProgress = [&](TCustomFFmpeg* AThis, int, int AFrame, int, float, float, int64_t,
                                int64_t ATime, int64_t) {
            std::lock_guard guard(lock);
            reportedSeconds = ATime / 1e6;
            if (stopped || AFrame < AtStop)
                return;
            stopped = true;
            fed = AFrame;
            waitedAtStop = ThreadWaitedSeconds(gettid());
            stopTime = std::chrono::steady_clock::now();
            AThis->Stop(false);
        };
        ffmpeg.OnTerminate = [&](TCustomFFmpeg*) {
            std::lock_guard guard(lock);
            if (stopped) {
                ended = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopTime)
                            .count();
                waitedToEnd = ThreadWaitedSeconds(gettid()) - waitedAtStop;
            }
        };
        if (!ffmpeg.OpenInputFile(ClipPath("h264_long_gop.mp4")))
            return {::testing::AssertionFailure() << ffmpeg.LastErrMsg(), {}};
        ffmpeg.State().Fvideo_codec_name = "libx264";
        ffmpeg.State().Faudio_codec_name = "aac";
        ffmpeg.State().Fframe_width = 1920;
        ffmpeg.State().Fframe_height = 1080;
        // A stopped task's output takes no name that a file has.
        const std::string out = InFolder("stopped.mp4");
        std::filesystem::remove(out);
        if (ffmpeg.OpenOutputFile(out, false) <= 0)
            return {::testing::AssertionFailure() << ffmpeg.LastErrMsg(), {}};
        TThread* worker = ffmpeg.StartConvert(true, ACase.Priority);
        if (!worker)
            return {::testing::AssertionFailure() << "the job did not start", {}};
        worker->Resume();
        worker->WaitFor();

        std::lock_guard guard(lock);
        TStarvation starvation;
        starvation.Watched = std::max(ended, 0.0);
        starvation.LongestWait = waitedToEnd;
        if (!stopped || ffmpeg.Finished())
            return {::testing::AssertionFailure()
                        << "the conversion ended before its stop: " << ffmpeg.FatalMessage(),
                    starvation};
        if (ended > StopBoundSeconds)
            return {::testing::AssertionFailure()
                        << "the task ended " << ended << " s after the stop, the bound is "
                        << StopBoundSeconds << " s",
                    starvation};
        ExpectWhatTheOutputHolds(out, fed, reportedSeconds);
        return {::testing::AssertionSuccess(), starvation};
    }

    static void ExpectWhatTheOutputHolds(const std::string& AOutput, int AFed,
                                         double AReportedSeconds)
    {
        const auto scan = ScanFile(AOutput);
        const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
        const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(video && audio) << AOutput;
        // The case shown: the encoder held pictures, which the stop dropped.
        EXPECT_LT(video->Packets, AFed - 10);
        EXPECT_GT(video->Packets, 0);
        EXPECT_TRUE(video->FirstIsKey);
        EXPECT_NEAR(audio->End, video->End, 0.2);
        EXPECT_NEAR(AReportedSeconds, std::max(audio->End, video->End), 0.1);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(AOutput)) << probe.LastErrMsg();
        EXPECT_TRUE(probe.Decode()) << "no picture decodes";
    }
};

TEST_F(StoppedConversion, EndsWithinTheBoundWhateverTheEncoderHolds)
{
    const TStopCase cases[] = {
        {"every core", TThreadPriority::tpNormal, 0},
        {"two threads", TThreadPriority::tpNormal, 2},
        {"idle priority", TThreadPriority::tpIdle, 0},
    };
    for (const TStopCase& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectHoldsInRealTime([&] { return StopOnce(c); });
    }
}

}  // namespace
