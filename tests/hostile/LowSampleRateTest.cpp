// A WAV file that declares one sample per second: each packet of its 4 KiB
// becomes 45 million samples at 44.1 kHz. They are resampled and encoded in
// pieces, so a stop is seen within its goal and memory stays bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/StopGoal.h"

namespace {

// The largest resident size of the process since the last reset, in KiB.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value)
            return value;
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// From here the peak counts afresh (from the present resident size).
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

TEST(LowSampleRate, AOneHertzFileIsConvertedInPiecesAndStopsAtOnce)
{
    std::filesystem::create_directories(HomeFile("one_hertz"));
    const std::string output = HomeFile("one_hertz/out.mp2");
    TOutputOptions options;
    options.AudioCodec = "mp2";
    options.AudioSampleRate = 44100;
    ExpectHoldsInRealTime([&] {
        std::filesystem::remove(output);
        TConversionRun run;
        if (!run.Add(ClipPath("rate_1hz.wav"), output, options))
            return NoStop(run.LastErrMsg());
        ResetPeakResident();
        const long before = PeakResidentKiB();
        EXPECT_GT(before, 0);
        run.Component.Start(1);
        // Encoded audio reaches the disk while the first packet is converted.
        if (!WaitUntil([&] { return LargestOpenFileIn(HomeFile("one_hertz")) > 100000; }))
            return NoStop("no encoded audio reached the disk");
        const TRealTimeRun stop = StopWithinGoal([&] { run.Component.Stop(true); });
        const TTerminateInfo info = run.End();
        EXPECT_FALSE(info.Finished);
        EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
        EXPECT_LT(PeakResidentKiB() - before, 256 * 1024) << "KiB more at the peak";
        return stop;
    });

    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
    EXPECT_EQ(probe.FirstAudioStreamInfo().SampleRate, 44100);
}
