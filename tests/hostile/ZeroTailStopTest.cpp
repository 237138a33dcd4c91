// A stop reaches a conversion whose demuxer searches GiBs of zeros after a
// real AVI or Matroska head: Stop(True) returns within its goal, the task
// ends stopped, and its output holds what was converted before. An MP3
// download's conversion ends after its head.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/UnicodeProtocol.h"
#include "engine/probe/AVProbe.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/StopGoal.h"
#include "tests/hostile/ZeroTail.h"

TEST(ZeroTail, StopReachesAConversionSearchingTheZeros)
{
    for (const TZeroTailCase& c : ZeroTailCases) {
        SCOPED_TRACE(c.Name);
        const std::string output = HomeFile(std::string("stopped_") + c.Name + ".avi");
        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            const TZeroTailFile input = ZeroTailFile(c.Clip, 0.5, c.Name);
            TOutputOptions options;
            options.VideoCodec = "mpeg4";
            options.AudioCodec = "mp2";
            TConversionRun run;
            if (!run.Add(input.Path, output, options))
                return NoStop(run.LastErrMsg());
            run.Component.Start(1);
            // The worker has read past the head: its demuxer is in the zeros.
            if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + 65536; }))
                return NoStop("the worker did not read past the head");
            const TRealTimeRun stop = StopWithinGoal([&] { run.Component.Stop(true); });
            const TTerminateInfo info = run.End();
            EXPECT_FALSE(info.Finished);
            EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
            return stop;
        });

        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        EXPECT_TRUE(probe.Decode()) << probe.LastErrMsg();
    }
}

// In an MP3 download the parser searches the zeros for its next frame and
// keeps every byte it searched, to hand on as one packet when the reading
// ends. The conversion ends after a run of zeros that gave no packet, with
// the head converted; a stop right before that ends it within half a second.
TEST(ZeroTail, AnMp3DownloadConvertsItsHeadAndAStopInItsZerosEndsAtOnce)
{
    const std::string heads[] = {RealMediaPath("mp3/bear-id3.mp3"), ClipPath("tagged.mp3")};
    for (const std::string& head : heads) {
        SCOPED_TRACE(head);
        const TZeroTailFile input = ZeroTailFileOf(head, 1, "download.mp3");
        const std::string output = HomeFile("download_converted.mp3");
        TOutputOptions options;
        options.AudioCodec = "libmp3lame";
        options.DisableVideo = true;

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

        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            TConversionRun run;
            if (!run.Add(input.Path, output, options))
                return NoStop(run.LastErrMsg());
            run.Component.Start(1);
            const int64_t deep = input.HeadSize + RunningReadLimits.ZeroRun * 7 / 8;
            if (!WaitUntil([&] { return ReadPosition(input.Path) > deep; }))
                return NoStop("the worker did not read deep into the zeros");
            const TRealTimeRun stop =
                WithinSeconds([&] { run.Component.Stop(true); }, 0.5, "the stop");
            EXPECT_FALSE(run.End().Exception);
            return stop;
        });
    }
}
