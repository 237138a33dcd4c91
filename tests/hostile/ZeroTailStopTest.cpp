// A stop reaches a conversion whose demuxer searches GiBs of zeros after a
// real AVI or Matroska head: Stop(True) returns within its goal, the task
// ends stopped, and its output holds what was converted before.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/probe/AVProbe.h"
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
