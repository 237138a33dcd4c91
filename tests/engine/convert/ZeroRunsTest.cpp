// Zeros are read like any other bytes of a file, however many there are in a
// row: an AVI with a zeroed JUNK chunk before its movi list, and an MP3 and
// an MPEG-TS with a hole in the middle (a download whose pieces came out of
// order) convert whole and are described by their whole duration. Zeros that
// run to the end of the file (a download not yet finished) end it where they
// begin: its head converts whole and the duration is the head's.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/ZeroRuns.h"

namespace {

constexpr int64_t InsideZeros = int64_t(64) << 20;

struct TZeroShape {
    const char* Name;
    std::string Source;  // the file without its zeros
    std::function<TZeroFile(const std::string& ASource, const std::string& AName, TZeros AHow)>
        Make;
    TOutputOptions Options;
    int64_t Tolerance;  // microseconds: what a cut through a frame may lose
};

TOutputOptions SoundOnly(const char* ACodec)
{
    TOutputOptions options;
    options.AudioCodec = ACodec;
    options.DisableVideo = true;
    return options;
}

auto MakeInside(double AShare)
{
    return [AShare](const std::string& ASource, const std::string& AName, TZeros AHow) {
        return ZerosInside(ASource, AShare, InsideZeros, AName, AHow);
    };
}

TZeroFile MakeJunk(const std::string& ASource, const std::string& AName, TZeros AHow)
{
    return AviWithZeroJunk(ASource, InsideZeros, AName, AHow);
}

auto MakeTail(int64_t AZeros)
{
    return [AZeros](const std::string& ASource, const std::string& AName, TZeros AHow) {
        return ZeroTailed(ASource, AZeros, AName, AHow);
    };
}

int64_t DurationOf(const std::string& APath)
{
    TAVProbe probe;
    EXPECT_TRUE(probe.LoadFile(APath)) << APath << ": " << probe.LastErrMsg();
    return probe.FileStreamInfo().Duration;
}

// A file converts whole and is described whole.
void ExpectWhole(const TZeroShape& AShape, const std::string& AInput)
{
    const int64_t whole = DurationOf(AShape.Source);
    EXPECT_NEAR(DurationOf(AInput), whole, AShape.Tolerance) << "described";
    const std::string output = HomePath(std::string("converted_") + AShape.Name);
    std::filesystem::remove(output);
    TConversionRun run;
    ASSERT_TRUE(run.Add(AInput, output, AShape.Options)) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
    EXPECT_NEAR(DurationOf(output), whole, AShape.Tolerance) << "converted";
    std::filesystem::remove(output);
}

}  // namespace

// Written zeros cost disk; a sparse file of 64 GiB costs nothing.
TEST(ZeroRuns, ZerosInsideAFileAreReadThrough)
{
    const TZeroShape shapes[] = {
        {"junk.avi", RealMediaPath("avi/sample.avi"), MakeJunk, AviOptions(), 100000},
        // The middle of its sound: the first half of the file is its tag,
        // with a cover.
        {"hole.mp3", RealMediaPath("mp3/bear-id3.mp3"), MakeInside(0.75), SoundOnly("libmp3lame"),
         100000},
        {"hole.ts", ClipPath("mpeg2_mp2.ts"), MakeInside(0.5), AviOptions(), 150000},
    };
    for (const TZeroShape& shape : shapes) {
        for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
            SCOPED_TRACE(std::string(shape.Name) + ", " + ZerosName(how));
            const TZeroFile input = shape.Make(shape.Source, shape.Name, how);
            ExpectWhole(shape, input.Path);
        }
    }
}

TEST(ZeroRuns, ZerosToTheEndEndTheFileWhereTheyBegin)
{
    const std::string mp3 = RealMediaPath("mp3/bear-id3.mp3");
    const TZeroShape gib{"download.mp3", mp3, MakeTail(int64_t(1) << 30), SoundOnly("libmp3lame"),
                         100000};
    const TZeroShape sparse64{"download.mp3", mp3, MakeTail(int64_t(64) << 30),
                              SoundOnly("libmp3lame"), 100000};
    const std::pair<const TZeroShape&, TZeros> cases[] = {
        {gib, TZeros::Written}, {gib, TZeros::Sparse}, {sparse64, TZeros::Sparse}};
    for (const auto& [shape, how] : cases) {
        const TZeroFile input = shape.Make(shape.Source, shape.Name, how);
        SCOPED_TRACE(std::to_string(std::filesystem::file_size(input.Path) >> 30) + " GiB, " +
                     ZerosName(how));
        ExpectWhole(shape, input.Path);
    }
}
