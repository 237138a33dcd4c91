// Zeros are read like any other bytes of a file, however many there are in a
// row: an AVI with a zeroed JUNK chunk before its movi list, and an MP3 and
// an MPEG-TS with a hole in the middle (a download whose pieces came out of
// order) convert whole and are described by their whole duration; a search
// through them (MPEG-TS's for its sync byte) waits for nothing. Zeros that
// run to the end of the file (a download not yet finished) end it where they
// begin: its head converts whole and the duration is the head's. Zeros that
// are samples their header declares (a PCM file's silent ending) are read
// to the end: such a file is described and converted whole. An MP3 behind
// a tag larger than an opening reads converts whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/common/MediaOwners.h"
#include "engine/common/NoPacketWait.h"
#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/LargeTag.h"
#include "tests/hostile/SilentEndings.h"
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

// The input is described as lasting AWhole and converts to AOutputName as
// long, within ATolerance microseconds.
void ExpectConvertsWhole(const std::string& AInput, int64_t AWhole, const TOutputOptions& AOptions,
                         const std::string& AOutputName, int64_t ATolerance)
{
    EXPECT_NEAR(DurationOf(AInput), AWhole, ATolerance) << "described";
    const std::string output = HomePath(AOutputName);
    std::filesystem::remove(output);
    TConversionRun run;
    ASSERT_TRUE(run.Add(AInput, output, AOptions)) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
    EXPECT_NEAR(DurationOf(output), AWhole, ATolerance) << "converted";
    std::filesystem::remove(output);
}

// A file converts whole and is described whole.
void ExpectWhole(const TZeroShape& AShape, const std::string& AInput)
{
    ExpectConvertsWhole(AInput, DurationOf(AShape.Source), AShape.Options,
                        std::string("converted_") + AShape.Name, AShape.Tolerance);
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
        // Its end is found behind the zeros, which the last 256 KiB hold.
        {"hole_h264.ts", RealMediaPath("ts/sample_h264.ts"), MakeInside(0.5), AviOptions(), 100000},
    };
    for (const TZeroShape& shape : shapes) {
        for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
            SCOPED_TRACE(std::string(shape.Name) + ", " + ZerosName(how));
            const TZeroFile input = shape.Make(shape.Source, shape.Name, how);
            ExpectWhole(shape, input.Path);
        }
    }
}

// MPEG-TS gives "no packet yet" for each 64 KiB of its hole it searches in
// vain for a packet: each reads on, so none is a wait's due; asked at the
// same place again, as a device that has nothing yet is, a wait is due.
TEST(ZeroRuns, ASearchThroughZerosReadsOnAndWaitsForNothing)
{
    const TZeroFile input =
        ZerosInside(ClipPath("mpeg2_mp2.ts"), 0.5, InsideZeros, "searched.ts", TZeros::Sparse);
    AVFormatContext* opened = nullptr;
    ASSERT_EQ(ffapi::avformat_open_input(&opened, input.Path.c_str(), nullptr, nullptr), 0);
    const TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input> context(opened);
    const TAVPacketPtr packet = NewPacket();
    TNoPacketWait wait;
    int searches = 0, waits = 0, packets = 0;
    for (int err = 0; err != AVERROR_EOF;) {
        err = ffapi::av_read_frame(context.get(), packet.get());
        if (err == AVERROR(EAGAIN)) {
            ++searches;
            waits += wait.Due(*context) ? 1 : 0;
            if (searches == 1) {
                EXPECT_TRUE(wait.Due(*context)) << "asked again at the same place";
            }
        } else if (err >= 0) {
            ++packets;
            ffapi::av_packet_unref(packet.get());
        } else {
            ASSERT_EQ(err, AVERROR_EOF);
        }
    }
    EXPECT_GT(searches, InsideZeros / (128 << 10));  // about one each 64 KiB
    EXPECT_EQ(waits, 0);
    EXPECT_GT(packets, 0);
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

// The table of complete PCM files whose last 30 to 200 s are silent, more
// bytes than a download's zero tail: each is described with its whole
// duration and size, and converts whole (to FLAC, whose silence is small).
TEST(ZeroRuns, ASilentEndingOfSamplesIsReadToItsEnd)
{
    for (const TSilentEnding& ending : SilentEndings) {
        for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
            SCOPED_TRACE(std::string(ending.Name) + ", " + ZerosName(how));
            const TZeroFile input = SilentEndingFile(ending, how);
            TAVProbe probe;
            ASSERT_TRUE(probe.LoadFile(input.Path)) << probe.LastErrMsg();
            EXPECT_EQ(probe.FileSize(),
                      static_cast<int64_t>(std::filesystem::file_size(input.Path)));
            ExpectConvertsWhole(input.Path, ending.Microseconds(), SoundOnly("flac"),
                                "converted_silent_end.flac", 50000);
        }
    }
}

// A tag of 65 MiB, a cover's or padding, is passed over by its size: the MP3
// behind it is described and converted whole.
TEST(ZeroRuns, AnMp3BehindATagLargerThanAnOpeningReadsConvertsWhole)
{
    const std::string mp3 = RealMediaPath("mp3/bear-id3.mp3");
    for (const TTagGrowth how : {TTagGrowth::Cover, TTagGrowth::Padding}) {
        SCOPED_TRACE(how == TTagGrowth::Cover ? "cover" : "padding");
        const TZeroFile input = LargeTagMp3(mp3, uint32_t(65) << 20, how, "large_tag.mp3");
        ExpectConvertsWhole(input.Path, DurationOf(mp3), SoundOnly("libmp3lame"),
                            "converted_large_tag.mp3", 100000);
    }
}
