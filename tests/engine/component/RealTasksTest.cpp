// Tasks on the generated clips through the run-time loaded libraries: the
// records reach the transcoder's own options, and its refusals come back as
// the component's failures.

#include <cstdlib>

#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/component/HomePath.h"
#include "tests/fixtures/Clips.h"

namespace {

// Every test starts from a component whose libraries are already loaded; a failed load ends the
// test in SetUp and shows the component's own error text.
class RealTasks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Component.LoadAVLib("")) << Component.LastErrMsg(); }
    TFFmpegVCL Component;
};

}  // namespace

// The input record's TimeStart goes in with the file, and the task it creates is task 0. Its
// prober, reached as index 0, has read the clip's picture width. Index 1 gives nullptr.
TEST_F(RealTasks, AddTaskBindsTheProberAndRefusesMissingFiles)
{
    TInputOptions in;
    in.TimeStart = 500000;
    ASSERT_EQ(Component.AddTask(ClipPath("mpeg4_mp2.avi"), &in), 0) << Component.LastErrMsg();
    TAVProbe* probe = Component.GetTaskAVProbe(0, 0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->FirstVideoStreamInfo().Width, 320);
    EXPECT_EQ(Component.GetTaskAVProbe(0, 1), nullptr);

    // A missing file returns -1 and puts the file name into the error text. No task is added, so
    // the count stays at 1.
    EXPECT_EQ(Component.AddTask(ClipPath("no such clip.avi")), -1);
    EXPECT_NE(Component.LastErrMsg().find("no such clip.avi"), std::string::npos)
        << Component.LastErrMsg();
    EXPECT_EQ(Component.TasksCount(), 1);
}

// The prober pointer is taken before Start and read again after the final notification, so
// finishing a job must not free its task's prober. Both before and after the run the handle is
// null while the stream counts are still answered.
TEST_F(RealTasks, TheProberLetsGoOfItsInputBeforeTheInputCloses)
{
    TTerminateLog log;
    log.Attach(Component);
    ASSERT_EQ(Component.AddTask(ClipPath("mpeg4_mp2.avi")), 0) << Component.LastErrMsg();
    ASSERT_TRUE(Component.SetOutputFile(0, HomePath("unbind.avi"))) << Component.LastErrMsg();
    TAVProbe* probe = Component.GetTaskAVProbe(0, 0);
    ASSERT_NE(probe, nullptr);
    // The waiting task has closed its input already; the description stays.
    EXPECT_EQ(probe->FileHandle(), nullptr);
    EXPECT_EQ(probe->VideoStreamCount(), 1);

    Component.Start(1);
    ASSERT_TRUE(log.WaitFinal());
    // The job has closed its input: nothing may still point into it.
    EXPECT_EQ(probe->FileHandle(), nullptr);
    EXPECT_EQ(probe->VideoStreamCount(), 1);
}

TEST_F(RealTasks, OutputRecordsReachTheTranscoderAndItsRefusalsComeBack)
{
    ASSERT_EQ(Component.AddTask(ClipPath("mpeg4_mp2.avi")), 0) << Component.LastErrMsg();

    struct TCase {
        const char* Name;
        std::function<void(TOutputOptions&)> Fill;
        const char* Error;  // null: accepted
    };
    // Each case fills one field of a fresh record and hands it to task 0, then compares LastErrMsg
    // with the expected text. The VCD case sets a rate below the VCD minimum; it is accepted
    // because that rate is left out, not refused, and "newaudio" adds a stream once the output has
    // opened.
    const TCase cases[] = {
        {"bad frame rate", [](TOutputOptions& o) { o.FrameRate = "fast"; }, "Incorrect frame rate"},
        {"bad aspect", [](TOutputOptions& o) { o.FrameAspectRatio = "wide"; },
         "Incorrect aspect ratio specification."},
        {"bad tag", [](TOutputOptions& o) { o.VideoTag = "DX5"; },
         "video tag parameter must be 4 chars"},
        {"vcd at the catalogue's rate",
         [](TOutputOptions& o) {
             o.TargetType = ttVCD;
             o.VideoBitrate = 1000000;
             o.ExtOptions = "newaudio";
         },
         nullptr},
    };
    for (const TCase& c : cases) {
        TOutputOptions o;
        c.Fill(o);
        const bool accepted = Component.SetOutputFile(0, HomePath("out.mpg"), &o);
        if (c.Error) {
            EXPECT_FALSE(accepted) << c.Name;
            EXPECT_EQ(Component.LastErrMsg(), c.Error) << c.Name;
        } else {
            EXPECT_TRUE(accepted) << c.Name << ": " << Component.LastErrMsg();
        }
    }
}
