// Tasks waiting in the queue hold no file: the input is probed and closed when
// the task is added, and its job opens it again when it starts, or fails with
// the usual message when the file is gone or is no longer what was probed.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/component/HomePath.h"
#include "tests/fixtures/Clips.h"

namespace {

// The files this process holds open, by the names they were opened under.
std::multiset<std::string> OpenFiles()
{
    std::multiset<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
        // The listing itself holds a descriptor of its own.
        if (!ec && target.string().rfind("/proc/", 0) != 0)
            files.insert(target.string());
    }
    return files;
}

class WaitingTasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Component.LoadAVLib("")) << Component.LastErrMsg();
        Log.Attach(Component);
    }
    // Adds a task converting AInput to AOutput (in HOME) from AStart on.
    void AddTask(const std::string& AInput, const std::string& AOutput, int64_t AStart = 0)
    {
        TInputOptions input;
        input.TimeStart = AStart;
        const int index = Component.AddTask(AInput, &input);
        ASSERT_GE(index, 0) << AInput << ": " << Component.LastErrMsg();
        TOutputOptions output;
        output.VideoCodec = "mpeg4";
        output.AudioCodec = "mp2";
        ASSERT_TRUE(Component.SetOutputFile(index, HomePath(AOutput), &output))
            << Component.LastErrMsg();
    }
    // Runs the queue on one thread; the notifications of its tasks.
    std::vector<TTerminateInfo> Run()
    {
        Component.Start(1);
        EXPECT_TRUE(Log.WaitFinal());
        std::vector<TTerminateInfo> infos = Log.Take();
        if (!infos.empty())
            infos.pop_back();
        return infos;
    }

    TTerminateLog Log;  // outlives the component, whose handler writes to it
    TFFmpegVCL Component;
};

}  // namespace

TEST_F(WaitingTasks, HoldNoFileAndTheirJobsOpenItAgain)
{
    const std::multiset<std::string> before = OpenFiles();
    // A plain name, one the locale cannot hold, and a start inside the file.
    AddTask(ClipPath("h264_aac.mp4"), "from_mp4.avi");
    AddTask(ClipPath("中文 名字:1.avi"), "from_unicode.avi");
    AddTask(ClipPath("mpeg2_mp2.ts"), "from_ts.avi", 500000);
    EXPECT_EQ(OpenFiles(), before) << "a waiting task holds a file";

    // What was probed stays with the task.
    for (int task = 0; task < 3; ++task) {
        TAVProbe* probe = Component.GetTaskAVProbe(task, 0);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->FileHandle(), nullptr);
        EXPECT_EQ(probe->VideoStreamCount(), 1) << task;
        EXPECT_EQ(probe->AudioStreamCount(), 1) << task;
        EXPECT_NE(probe->FileInfoText().find("Stream #"), std::string::npos) << task;
    }
    EXPECT_EQ(Component.GetTaskAVProbe(0, 0)->FirstVideoStreamInfo().Width, 320);

    for (const TTerminateInfo& info : Run())
        EXPECT_TRUE(info.Finished) << info.TaskIndex << ": " << info.ExceptionMsg;
    EXPECT_EQ(Component.GetTaskAVProbe(0, 0)->VideoStreamCount(), 1);
    Component.ClearTasks();
    EXPECT_EQ(OpenFiles(), before);

    // The input's start was kept: the output holds the rest of the clip.
    const struct {
        const char* Output;
        int64_t Duration;
    } outputs[] = {{"from_mp4.avi", 2000000}, {"from_ts.avi", 1500000}};
    for (const auto& o : outputs) {
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(HomePath(o.Output))) << o.Output << ": " << probe.LastErrMsg();
        EXPECT_NEAR(probe.FileStreamInfo().Duration, o.Duration, 150000) << o.Output;
    }
}

TEST_F(WaitingTasks, AFileGoneOrChangedBeforeTheStartFailsItsTask)
{
    const std::string gone = HomePath("gone.mp4");
    const std::string changed = HomePath("changed.mp4");
    for (const std::string& name : {gone, changed})
        std::filesystem::copy_file(ClipPath("h264_aac.mp4"), name);
    AddTask(gone, "from_gone.avi");
    AddTask(changed, "from_changed.avi");
    AddTask(ClipPath("mpeg4_mp2.avi"), "from_avi.avi");
    std::filesystem::remove(gone);
    std::filesystem::copy_file(ClipPath("pcm16_stereo.wav"), changed,
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<TTerminateInfo> infos = Run();
    ASSERT_EQ(infos.size(), 3u);
    // The message of adding a missing file.
    TFFmpegVCL other;
    ASSERT_EQ(other.AddTask(gone), -1);
    const std::string expected[] = {other.LastErrMsg(),
                                    changed + ": the file has changed since it was added", ""};
    for (const TTerminateInfo& info : infos) {
        const std::string& message = expected[info.TaskIndex];
        EXPECT_EQ(info.Finished, message.empty()) << info.TaskIndex;
        EXPECT_EQ(info.Exception, !message.empty()) << info.TaskIndex;
        EXPECT_EQ(info.ExceptionMsg, message) << info.TaskIndex;
    }
    EXPECT_NE(expected[0].find("No such file or directory"), std::string::npos) << expected[0];
    EXPECT_FALSE(std::filesystem::exists(HomePath("from_gone.avi")));
}
