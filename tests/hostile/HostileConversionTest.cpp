// The hostile inputs through the conversion component: a refused input fails
// AddTask with its message; one that opens converts, with preview pictures,
// into a file of its picture size.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/Bitmap.h"
#include "tests/engine/component/FakeTasks.h"
#include "tests/hostile/HostileInputs.h"

TEST(HostileInputs, ThroughAConversion)
{
    int converted = 0;
    for (const THostileInput& input : HostileInputs()) {
        SCOPED_TRACE(input.What);
        TTerminateLog log;  // outlives the component, whose handler writes to it
        TFFmpegVCL component;
        ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
        log.Attach(component);
        const int index = component.AddTask(input.Path);
        if (input.Refusal) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(component.LastErrMsg(), RefusalText(input));
            continue;
        }
        ASSERT_EQ(index, 0) << component.LastErrMsg();

        // Preview pictures are copied into bitmaps on the way.
        std::mutex lock;  // guards previews
        std::vector<std::pair<int, int>> previews;
        component.SetPreviewBitmap(true);
        component.SetOnPreviewBitmap([&](TCustomFFmpegVCL*, const TPreviewInfo& AInfo) {
            std::lock_guard guard(lock);
            previews.emplace_back(AInfo.Bitmap->Width(), AInfo.Bitmap->Height());
        });
        const std::string output =
            std::string(std::getenv("HOME")) + "/converted_" + std::to_string(++converted) + ".avi";
        TOutputOptions options;
        options.VideoCodec = "mpeg4";
        options.AudioCodec = "mp2";
        ASSERT_TRUE(component.SetOutputFile(index, output, &options)) << component.LastErrMsg();
        component.Start(1);
        ASSERT_TRUE(log.WaitFinal());
        const std::vector<TTerminateInfo> infos = log.Take();
        ASSERT_EQ(infos.size(), 2u);
        component.ClearTasks();

        if (input.Width == 0) {
            // The decoder refuses every picture at once: none reaches the output.
            TAVProbe probe;
            EXPECT_FALSE(probe.LoadFile(output) && probe.Decode());
            EXPECT_TRUE(previews.empty());
            continue;
        }
        EXPECT_TRUE(infos[0].Finished) << infos[0].ExceptionMsg;
        EXPECT_FALSE(infos[0].Exception) << infos[0].ExceptionMsg;
        ASSERT_FALSE(previews.empty());
        EXPECT_EQ(previews.front(), std::make_pair(input.Width, input.Height));
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        EXPECT_EQ(probe.FirstVideoStreamInfo().Width, input.Width);
        EXPECT_EQ(probe.FirstVideoStreamInfo().Height, input.Height);
    }
}
