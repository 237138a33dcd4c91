// A WAV file that declares one sample per second: each packet of its 4 KiB
// becomes 45 million samples at 44.1 kHz. They are resampled and encoded in
// pieces, so a stop is seen at once and memory stays bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/probe/AVProbe.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/ZeroTail.h"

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

// The size of the largest file in AFolder.
uintmax_t LargestFileIn(const std::string& AFolder)
{
    uintmax_t largest = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder, ec))
        largest = std::max(largest, entry.file_size(ec));
    return largest;
}

}  // namespace

TEST(LowSampleRate, AOneHertzFileIsConvertedInPiecesAndStopsAtOnce)
{
    std::filesystem::create_directories(HomeFile("one_hertz"));
    const std::string output = HomeFile("one_hertz/out.mp2");
    TOutputOptions options;
    options.AudioCodec = "mp2";
    options.AudioSampleRate = 44100;
    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("rate_1hz.wav"), output, options)) << run.LastErrMsg();

    ResetPeakResident();
    const long before = PeakResidentKiB();
    ASSERT_GT(before, 0);
    run.Component.Start(1);
    // Encoded audio reaches the disk while the first packet is converted.
    ASSERT_TRUE(WaitUntil([&] { return LargestFileIn(HomeFile("one_hertz")) > 100000; }));
    EXPECT_LT(SecondsOf([&] { run.Component.Stop(true); }), StopBoundSeconds);
    const TTerminateInfo info = run.End();
    EXPECT_FALSE(info.Finished);
    EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
    EXPECT_LT(PeakResidentKiB() - before, 256 * 1024) << "KiB more at the peak";

    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
    EXPECT_EQ(probe.FirstAudioStreamInfo().SampleRate, 44100);
}
