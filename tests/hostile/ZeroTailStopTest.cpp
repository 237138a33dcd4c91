// A stop reaches a conversion whose demuxer searches GiBs of zeros after a
// real AVI or Matroska head: Stop(True) returns at once, the task ends
// stopped, and its output holds what was converted before.
#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "tests/engine/component/FakeTasks.h"
#include "tests/hostile/ZeroTail.h"

TEST(ZeroTail, StopReachesAConversionSearchingTheZeros)
{
    const struct {
        const char* Clip;
        const char* Name;
    } cases[] = {
        {"mpeg4_mp2.avi", "download.avi"},
        {"late_audio.mkv", "download.mkv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TZeroTailFile input = ZeroTailFile(c.Clip, 0.5, c.Name);
        TTerminateLog log;
        TFFmpegVCL component;
        ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
        log.Attach(component);
        const int index = component.AddTask(input.Path);
        ASSERT_EQ(index, 0) << component.LastErrMsg();
        const std::string output = std::string(std::getenv("HOME")) + "/stopped_" + c.Name;
        TOutputOptions options;
        options.VideoCodec = "mpeg4";
        options.AudioCodec = "mp2";
        ASSERT_TRUE(component.SetOutputFile(index, output + ".avi", &options))
            << component.LastErrMsg();
        component.Start(1);

        // The worker has read past the head: its demuxer is in the zeros.
        ASSERT_TRUE(WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + 65536; }));
        EXPECT_LT(SecondsOf([&] { component.Stop(true); }), StopBoundSeconds);
        ASSERT_TRUE(log.WaitFinal());
        const std::vector<TTerminateInfo> infos = log.Take();
        ASSERT_EQ(infos.size(), 2u);
        EXPECT_FALSE(infos[0].Finished);
        EXPECT_FALSE(infos[0].Exception) << infos[0].ExceptionMsg;
        component.ClearTasks();

        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output + ".avi")) << probe.LastErrMsg();
        EXPECT_TRUE(probe.Decode()) << probe.LastErrMsg();
    }
}
