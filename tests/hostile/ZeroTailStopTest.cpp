// A stop reaches a conversion whose demuxer searches a GiB of zeros inside
// its file (an AVI's zeroed JUNK chunk, a hole in a Matroska file):
// Stop(True) returns within its goal, the task ends stopped, and its output
// holds what was converted before. An MP3 download converts its head and
// ends; a stop while the end of its written zeros is looked for ends it at
// once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/StopGoal.h"
#include "tests/hostile/ZeroTail.h"

TEST(ZeroTail, StopReachesAConversionSearchingTheZeros)
{
    for (const TSearchedZeros& c : SearchedZerosCases) {
        SCOPED_TRACE(c.Name);
        const TZeroFile input = SearchedZerosFile(c, uint32_t(1) << 30, TZeros::Sparse);
        const std::string output = HomeFile(std::string("stopped_") + c.Name + ".avi");
        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            TConversionRun run;
            if (!run.Add(input.Path, output, AviOptions()))
                return NoStop(run.LastErrMsg());
            run.Component.Start(1);
            // The worker has read into the zeros: its demuxer searches them.
            if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + (1 << 20); }))
                return NoStop("the worker did not read into the zeros");
            const TRealTimeRun stop = StopWithinGoal([&] { run.Component.Stop(true); });
            const TTerminateInfo info = run.End();
            EXPECT_FALSE(info.Finished);
            EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
            return stop;
        });
        if (c.Junk)
            continue;  // nothing comes before the zeros
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        EXPECT_TRUE(probe.Decode()) << probe.LastErrMsg();
    }
}

// An MP3 download converts its head and ends, as its zeros end the file.
// Written zeros are read to find where they begin, again once the file has
// changed since it was added; a stop meanwhile ends the task within half a
// second.
TEST(ZeroTail, AnMp3DownloadConvertsItsHeadAndAStopWhileItsEndIsSoughtEndsAtOnce)
{
    const std::string heads[] = {RealMediaPath("mp3/bear-id3.mp3"), ClipPath("tagged.mp3")};
    const std::string output = HomeFile("download_converted.mp3");
    TOutputOptions options;
    options.AudioCodec = "libmp3lame";
    options.DisableVideo = true;
    for (const std::string& head : heads) {
        SCOPED_TRACE(head);
        const TZeroFile input = ZeroTailFileOf(head, 1, "download.mp3");
        std::filesystem::remove(output);
        TConversionRun whole;
        ASSERT_TRUE(whole.Add(input.Path, output, options)) << whole.LastErrMsg();
        TTerminateInfo info;
        EXPECT_LT(SecondsOf([&] { info = whole.Run(); }), ZeroTailBoundSeconds);
        EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
        TAVProbe original, converted;
        ASSERT_TRUE(original.LoadFile(head)) << original.LastErrMsg();
        ASSERT_TRUE(converted.LoadFile(output)) << converted.LastErrMsg();
        EXPECT_NEAR(converted.FileStreamInfo().Duration, original.FileStreamInfo().Duration,
                    100000);
    }

    const TZeroFile input =
        ZeroTailFileOf(heads[0], 1, "download.mp3", int64_t(1) << 30, TZeros::Written);
    ExpectHoldsInRealTime([&] {
        std::filesystem::remove(output);
        TConversionRun run;
        if (!run.Add(input.Path, output, options))
            return NoStop(run.LastErrMsg());
        TouchFile(input.Path);
        const int64_t before = BytesReadByProcess();
        run.Component.Start(1);
        // The worker's opening reads the zeros again, backwards from the end.
        if (!WaitUntil([&] { return BytesReadByProcess() - before > (int64_t(64) << 20); }))
            return NoStop("the worker did not read the zeros");
        const TRealTimeRun stop = WithinSeconds([&] { run.Component.Stop(true); }, 0.5, "the stop");
        EXPECT_FALSE(run.End().Exception);
        return stop;
    });
}
