// Real files whose sound the library cannot give: a 32-bit FLAC (its frames
// are not read) and an audio book cut short after its header. Their tasks
// fail with a reason and leave no file, rather than end "finished" over an
// empty output; a file cut short that still gives some sound converts what
// it gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/common/ErrorCodes.h"
#include "engine/probe/AVProbe.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"

namespace {

TOutputOptions Options(const char* AVideoCodec, const char* AAudioCodec)
{
    TOutputOptions options;
    options.VideoCodec = AVideoCodec;
    options.AudioCodec = AAudioCodec;
    return options;
}

}  // namespace

TEST(EmptyOutput, AStreamThatGivesNothingFailsItsTaskAndLeavesNoFile)
{
    const struct {
        const char* Input;
        const char* Output;
        TOutputOptions Options;
    } cases[] = {
        {"flac/bear_32bit.flac", "bear.wav", Options("", "pcm_s16le")},
        {"flac/bear_32bit.flac", "bear.mp3", Options("", "libmp3lame")},
        {"flac/bear_32bit.flac", "bear.mp4", Options("mpeg4", "aac")},
        {"mp4/large_stbl_truncated_after_moov.m4b", "book.mp3", Options("", "libmp3lame")},
    };
    const std::string folder = HomeFile("empty_outputs");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Input) + " -> " + c.Output);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        TConversionRun run;
        ASSERT_TRUE(run.Add(RealMediaPath(c.Input), folder + "/" + c.Output, c.Options))
            << run.LastErrMsg();
        const TTerminateInfo info = run.Run();
        EXPECT_FALSE(info.Finished);
        EXPECT_TRUE(info.Exception);
        EXPECT_EQ(info.ExceptionCode, AVERROR_NO_DECODED_FRAME);
        EXPECT_NE(info.ExceptionMsg.find("No frame could be decoded from input stream #0.0 (Audio"),
                  std::string::npos)
            << info.ExceptionMsg;
        EXPECT_TRUE(NamesIn(folder).empty());
    }
}

TEST(EmptyOutput, AFileCutShortConvertsWhatItGives)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    // The first half of a VBR MP3 whose header counts all its frames.
    const std::string input = HomeFile("half.mp3");
    const std::string whole = BytesOf(RealMediaPath("mp3/bear-vbr-xing-header.mp3"));
    ASSERT_FALSE(whole.empty());
    std::ofstream(input, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);

    const std::string output = HomeFile("half.wav");
    TConversionRun run;
    ASSERT_TRUE(run.Add(input, output, Options("", "pcm_s16le"))) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
    EXPECT_FALSE(info.Exception);
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
    const double seconds = probe.FileStreamInfo().Duration / 1e6;
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 2.0);
}
