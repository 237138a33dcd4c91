// Real files whose header leaves the duration open: a fragmented MP4 (all
// ones in its tracks, read as 39.8 hours) and a FLAC without a sample count.
// The progress total of their tasks is the duration the prober measures, and
// the last report reaches it.

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"

TEST(OpenDuration, TheProgressTotalIsTheMeasuredDurationAndIsReached)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    const struct {
        const char* Input;
        const char* Output;
        const char* VideoCodec;
        const char* AudioCodec;
    } cases[] = {
        {"mp4/sample_fragmented.mp4", "fragmented.avi", "mpeg4", "mp2"},
        {"flac/bear_no_num_samples.flac", "bear.mp3", "", "libmp3lame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(RealMediaPath(c.Input))) << probe.LastErrMsg();
        const int64_t measured = probe.FileStreamInfo().Duration;
        ASSERT_GT(measured, 1000000);
        ASSERT_LT(measured, 3000000);

        TConversionRun run;
        std::mutex lock;  // guards reports
        std::vector<TProgressInfo> reports;
        run.Component.SetOnProgress([&](TCustomFFmpegVCL*, PProgressInfo AInfo) {
            std::lock_guard guard(lock);
            reports.push_back(*AInfo);
        });
        TOutputOptions options;
        options.VideoCodec = c.VideoCodec;
        options.AudioCodec = c.AudioCodec;
        ASSERT_TRUE(run.Add(RealMediaPath(c.Input), HomeFile(c.Output), options))
            << run.LastErrMsg();
        const TTerminateInfo info = run.Run();
        EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
        std::lock_guard guard(lock);
        ASSERT_FALSE(reports.empty());
        for (const TProgressInfo& report : reports)
            EXPECT_EQ(report.TotalDuration, measured);
        EXPECT_NEAR(reports.back().CurrentDuration, measured, 100000);
    }
}
