// An output may not write over a file another task reads or writes: the
// component refuses it when the output is set and again when the task
// starts, naming both files; the other task's file is left as it was.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/support/TestFolder.h"
#include "tests/fixtures/Clips.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class OtherTasksFiles : public TTestFolder {
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
        log.Attach(component);
        // Inputs and outputs share one folder, as with the output folder set
        // to the input folder.
        fs::copy_file(ClipPath("mpeg4_mp2.avi"), InFolder("a.avi"));
        fs::copy_file(ClipPath("ntsc.avi"), InFolder("b.avi"));
        fs::create_symlink(InFolder("b.avi"), InFolder("link-to-b.avi"));
    }
    void TearDown() override
    {
        component.SetOnTerminate(nullptr);
        TTestFolder::TearDown();
    }

    int Task(const std::string& AInput)
    {
        const int index = component.AddTask(InFolder(AInput));
        EXPECT_GE(index, 0) << component.LastErrMsg();
        return index;
    }
    // Runs the queue on two threads; the notifications of the tasks by index.
    std::map<int, TTerminateInfo> Run()
    {
        component.Start(2);
        EXPECT_TRUE(log.WaitFinal());
        std::map<int, TTerminateInfo> ends;
        for (const TTerminateInfo& info : log.Take())
            if (info.TaskIndex >= 0)
                ends[info.TaskIndex] = info;
        return ends;
    }

    TTerminateLog log;  // outlives the component, whose handler writes to it
    TFFmpegVCL component;
};

void ExpectNames(const std::string& AMessage, const std::string& AOutput, const std::string& AOther)
{
    EXPECT_NE(AMessage.find(AOutput + ": the output file is also the"), std::string::npos)
        << AMessage;
    EXPECT_NE(AMessage.find(" " + AOther + " of another task"), std::string::npos) << AMessage;
}

}  // namespace

TEST_F(OtherTasksFiles, SetOutputFileRefusesAnotherTasksInputOrOutput)
{
    const int a = Task("a.avi");
    ASSERT_TRUE(component.SetOutputFile(a, InFolder("out.mp4")));
    const int b = Task("b.avi");
    const struct {
        std::string Output, Other, Kind;
    } cases[] = {
        {InFolder("a.avi"), InFolder("a.avi"), "input"},
        // Another spelling of the same file.
        {(folder / "." / "a.avi").string(), InFolder("a.avi"), "input"},
        {InFolder("out.mp4"), InFolder("out.mp4"), "output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Output);
        EXPECT_FALSE(component.SetOutputFile(b, c.Output));
        ExpectNames(component.LastErrMsg(), c.Output, c.Other);
        EXPECT_NE(component.LastErrMsg().find("the " + c.Kind + " file"), std::string::npos);
        EXPECT_EQ(component.LastErrMsg().find("also an input file"), std::string::npos);
    }
    // The task's own input is its own check; another name is fine.
    EXPECT_TRUE(component.SetOutputFile(b, InFolder("b.mp4"))) << component.LastErrMsg();
}

TEST_F(OtherTasksFiles, ATaskWhoseOutputIsAnotherTasksInputFailsWhenItStarts)
{
    const std::string original = ReadAll(InFolder("b.avi"));
    // Set before the task that reads the file is added, so only the start
    // can see the clash; a link to the file is the same file.
    const int a = Task("a.avi");
    ASSERT_TRUE(component.SetOutputFile(a, InFolder("link-to-b.avi"))) << component.LastErrMsg();
    const int b = Task("b.avi");
    ASSERT_TRUE(component.SetOutputFile(b, InFolder("b.mkv"))) << component.LastErrMsg();

    std::map<int, TTerminateInfo> ends = Run();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[a].Finished);
    EXPECT_TRUE(ends[a].Exception);
    ExpectNames(ends[a].ExceptionMsg, InFolder("link-to-b.avi"), InFolder("b.avi"));
    EXPECT_TRUE(ends[b].Finished) << ends[b].ExceptionMsg;
    EXPECT_EQ(ReadAll(InFolder("b.avi")), original);
    EXPECT_TRUE(fs::is_symlink(InFolder("link-to-b.avi")));
}

TEST_F(OtherTasksFiles, TwoTasksOnOneOutputBothFailWhenTheyStart)
{
    // A caller that decides its names later lets them through at first.
    component.SetCheckOtherTasks(false);
    const int a = Task("a.avi");
    const int b = Task("b.avi");
    for (int task : {a, b})
        ASSERT_TRUE(component.SetOutputFile(task, InFolder("same.mkv"))) << component.LastErrMsg();

    std::map<int, TTerminateInfo> ends = Run();
    ASSERT_EQ(ends.size(), 2u);
    for (int task : {a, b}) {
        SCOPED_TRACE(task);
        EXPECT_FALSE(ends[task].Finished);
        ExpectNames(ends[task].ExceptionMsg, InFolder("same.mkv"), InFolder("same.mkv"));
    }
    EXPECT_FALSE(fs::exists(InFolder("same.mkv")));
}
