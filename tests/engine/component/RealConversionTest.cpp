// Whole conversions of generated clips on two worker threads: every task
// ends finished, the final notification comes last, and the written files
// hold the clips' full length.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/component/HomePath.h"
#include "tests/engine/support/MemoryStream.h"
#include "tests/fixtures/Clips.h"

namespace {

struct TConversion {
    const char* Input;
    const char* Output;
    const char* VideoCodec;
    const char* AudioCodec;
    const char* ProbedVideo;  // how the prober names the written video codec
};

std::string ReadAll(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each clip holds two seconds of pictures and sound.
constexpr int64_t ClipDuration = 2000000;  // microseconds
// Encoder delay and the last frame's length may lengthen an output a little.
constexpr int64_t DurationTolerance = 100000;

}  // namespace

TEST(RealConversion, ThreeClipsOnTwoThreadsFinishAndTheFinalNotificationComesLast)
{
    const TConversion conversions[] = {
        {"mpeg4_mp2.avi", "from_avi.mp4", "libx264", "aac", "h264"},
        {"h264_aac.mp4", "from_mp4.avi", "mpeg4", "libmp3lame", "mpeg4"},
        {"mpeg2_mp2.ts", "from_ts.mkv", "mpeg4", "mp2", "mpeg4"},
    };
    TTerminateLog log;  // outlives the component, whose handler writes to it
    TFFmpegVCL component;
    ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
    log.Attach(component);
    for (const TConversion& c : conversions) {
        const int index = component.AddTask(ClipPath(c.Input));
        ASSERT_GE(index, 0) << c.Input << ": " << component.LastErrMsg();
        TOutputOptions options;
        options.VideoCodec = c.VideoCodec;
        options.AudioCodec = c.AudioCodec;
        ASSERT_TRUE(component.SetOutputFile(index, HomePath(c.Output), &options))
            << c.Output << ": " << component.LastErrMsg();
    }

    component.Start(2);
    ASSERT_TRUE(log.WaitFinal());

    const std::vector<TTerminateInfo> infos = log.Take();
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos.back().TaskIndex, -1);
    EXPECT_EQ(log.Overlaps, 0);
    std::vector<bool> seen(3, false);
    for (size_t i = 0; i + 1 < infos.size(); ++i) {
        const TTerminateInfo& info = infos[i];
        ASSERT_GE(info.TaskIndex, 0);
        ASSERT_LT(info.TaskIndex, 3);
        EXPECT_FALSE(seen[info.TaskIndex]) << "task " << info.TaskIndex << " reported twice";
        seen[info.TaskIndex] = true;
        EXPECT_TRUE(info.Finished) << conversions[info.TaskIndex].Input;
        EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
    }
    // The ended queue stays working until it is cleared.
    EXPECT_TRUE(component.Terminated());
    EXPECT_TRUE(component.Working());
    component.ClearTasks();
    EXPECT_FALSE(component.Working());

    for (const TConversion& c : conversions) {
        const std::string path = HomePath(c.Output);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(path)) << path << ": " << probe.LastErrMsg();
        EXPECT_EQ(probe.VideoStreamCount(), 1) << c.Output;
        EXPECT_EQ(probe.AudioStreamCount(), 1) << c.Output;
        // The name may be followed by the codec's long name.
        EXPECT_EQ(probe.FirstVideoStreamInfo().CodecName.rfind(c.ProbedVideo, 0), 0u)
            << c.Output << ": " << probe.FirstVideoStreamInfo().CodecName;
        EXPECT_NEAR(probe.FileStreamInfo().Duration, ClipDuration, DurationTolerance) << c.Output;
    }
}

TEST(RealConversion, FromAStreamIntoAStream)
{
    MemoryStream input(ReadAll(ClipPath("mpeg4_mp2.avi")));
    MemoryStream output;
    const std::string inputName = StreamURL(input, "clip.avi");
    // The caller's own registration of the input outlives the task's.
    std::optional<TAVStreamRegistration> callers(std::in_place, input);
    TTerminateLog log;
    TFFmpegVCL component;
    ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
    log.Attach(component);
    const int index = component.AddTask(input, "clip.avi");
    ASSERT_EQ(index, 0) << component.LastErrMsg();
    EXPECT_EQ(component.GetTaskAVProbe(0, 0)->VideoStreamCount(), 1);
    TOutputOptions options;
    options.VideoCodec = "mpeg4";
    options.AudioCodec = "mp2";
    // The private data's extension chooses the container.
    ASSERT_TRUE(component.SetOutputStream(index, output, "out.mkv", &options))
        << component.LastErrMsg();
    component.Start(1);
    ASSERT_TRUE(log.WaitFinal());
    const std::vector<TTerminateInfo> infos = log.Take();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_TRUE(infos[0].Finished) << infos[0].ExceptionMsg;
    component.ClearTasks();

    ASSERT_GT(output.Bytes().size(), 0u);
    EXPECT_EQ(output.Bytes().compare(0, 4, "\x1a\x45\xdf\xa3"), 0) << "a Matroska header";
    {
        MemoryStream written(output.Bytes());
        TAVStreamRegistration reading(written);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(StreamURL(written, "out.mkv"))) << probe.LastErrMsg();
        EXPECT_EQ(probe.VideoStreamCount(), 1);
        EXPECT_EQ(probe.AudioStreamCount(), 1);
        EXPECT_NEAR(probe.FileStreamInfo().Duration, ClipDuration, DurationTolerance);
        probe.CloseFile();
    }

    // The freed task let go of its registrations; the caller's still holds.
    input.Seek(0, SEEK_SET);
    EXPECT_GE(component.AddTask(inputName), 0) << component.LastErrMsg();
    component.ClearTasks();
    callers.reset();
    EXPECT_EQ(component.AddTask(inputName), -1);
    EXPECT_NE(component.LastErrMsg(), "");
}
