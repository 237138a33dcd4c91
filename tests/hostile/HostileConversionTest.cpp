// The hostile inputs through the conversion component: a refused input fails
// AddTask with its message; one that opens converts, with preview pictures,
// into a file of its picture size. A picture whose own header claims a size
// past the limit fails its task on the limit, before its scaler is made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/Bitmap.h"
#include "tests/engine/component/FakeTasks.h"
#include "tests/hostile/ConversionRun.h"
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

TEST(HostileInputs, APictureWhoseHeaderClaimsAMillionPixelsWidthFailsItsTaskOnTheLimit)
{
    // The generated picture with its header's width (bytes 16 to 19) made
    // 655392: fewer pixels than the limit, as 24 rows high.
    std::ifstream in(ClipPath("still.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    bytes.replace(16, 8, std::string("\x00\x0a\x00\x20\x00\x00\x00\x18", 8));
    const std::string input = HomeFile("wide_header.png");
    std::ofstream(input, std::ios::binary) << bytes;

    TConversionRun run;
    ASSERT_TRUE(run.Add(input, HomeFile("wide_header.avi"), AviOptions())) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Exception);
    EXPECT_EQ(info.ExceptionMsg, input + ": " + PictureTooLarge);
}
