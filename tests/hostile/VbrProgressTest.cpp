// A raw MPEG video stream whose header marks a variable bit rate: the
// library guesses 0.039 s for its 4 seconds. The progress total is the
// duration the prober measures, so the row's percentage grows with the work.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"

TEST(VbrRawVideo, TheProgressTotalIsTheMeasuredDuration)
{
    TConversionRun run;
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("vbr_raw.m1v"))) << probe.LastErrMsg();
    const int64_t measured = probe.FileStreamInfo().Duration;
    ASSERT_NEAR(measured, 4000000, 100000);

    std::mutex lock;  // guards totals
    std::vector<int64_t> totals;
    run.Component.SetOnProgress([&](TCustomFFmpegVCL*, PProgressInfo AInfo) {
        std::lock_guard guard(lock);
        totals.push_back(AInfo->TotalDuration);
    });
    TOutputOptions options;
    options.VideoCodec = "mpeg4";
    ASSERT_TRUE(run.Add(ClipPath("vbr_raw.m1v"), HomeFile("vbr.avi"), options)) << run.LastErrMsg();
    EXPECT_TRUE(run.Run().Finished);
    std::lock_guard guard(lock);
    ASSERT_FALSE(totals.empty());
    for (const int64_t total : totals)
        EXPECT_EQ(total, measured);
}
