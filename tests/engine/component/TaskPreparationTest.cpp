// Tasks made ahead on worker threads: AddTask takes them over and returns
// what it returns for a task it makes itself, in the caller's order; a task
// made with other options or settings is made again.

#include <sys/stat.h>

#include <fstream>

#include "engine/component/TaskPreparation.h"
#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/component/HomePath.h"
#include "tests/fixtures/ClipNames.h"
#include "tests/fixtures/Clips.h"

namespace {

class TaskPreparation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Component.LoadAVLib("")) << Component.LastErrMsg(); }

    // Makes AFiles on AThreads workers, one file ahead of the caller at most
    // beyond the one it waits for.
    std::unique_ptr<TTaskPreparation> Prepare(const std::vector<std::string>& AFiles, int AThreads,
                                              bool AProbe,
                                              std::vector<TOutputRequest> AOutputs = {})
    {
        TTaskPreparation::TSettings settings;
        settings.Threads = AThreads;
        settings.Ahead = 1;
        settings.Probe = AProbe;
        settings.Outputs = std::move(AOutputs);
        settings.Options.emplace();
        settings.OnReady = [this] { Ready.SetEvent(); };
        return std::make_unique<TTaskPreparation>(Component, AFiles, std::move(settings));
    }

    TPreparedFile& WaitFor(TTaskPreparation& APreparation, size_t AIndex)
    {
        while (!APreparation.Ready(AIndex))
            Ready.WaitFor(30000);
        return APreparation.Take(AIndex);
    }

    TFFmpegVCL Component;
    TEvent Ready{false, false};
};

// What one AddTask left: its result, the message or the file's description,
// and the caller's completed record.
struct TAdded {
    int Index = -1;
    std::string Text;
    std::string RecordName;

    bool operator==(const TAdded&) const = default;
};

TAdded Outcome(TFFmpegVCL& AComponent, int AIndex, const TInputOptions& ARecord)
{
    TAdded added{AIndex, AComponent.LastErrMsg(), ARecord.FileName};
    if (AIndex >= 0)
        added.Text = AComponent.GetTaskAVProbe(AIndex, 0)->FileInfoText();
    return added;
}

}  // namespace

TEST_F(TaskPreparation, AddTaskReturnsForEveryFileWhatItReturnsWithoutIt)
{
    const std::string fifo = HomePath("pipe.avi");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> files;
    for (std::string_view name : fixtures::GeneratedClipNames)
        files.push_back(ClipPath(name));
    files.push_back(ClipPath("no such clip.avi"));
    files.push_back(fifo);
    files.push_back(ClipPath("h264_aac.mp4"));  // the same file twice

    std::vector<TAdded> alone;
    {
        TFFmpegVCL component;
        for (const std::string& file : files) {
            // A FIFO is not opened: it would block the caller.
            if (file == fifo)
                continue;
            TInputOptions record;
            alone.push_back(Outcome(component, component.AddTask(file, &record), record));
        }
    }
    const auto preparation = Prepare(files, 3, false);
    std::vector<TAdded> ahead;
    for (size_t i = 0; i < files.size(); ++i) {
        TPreparedFile& file = WaitFor(*preparation, i);
        EXPECT_EQ(file.Regular, files[i] != fifo && files[i].find("no such") == std::string::npos)
            << files[i];
        if (files[i] == fifo)
            continue;
        TInputOptions record;
        ahead.push_back(Outcome(Component, Component.AddTask(files[i], &record, &file), record));
        // Taken over, or (no file to open) made here with the same result.
        EXPECT_EQ(file.Task, nullptr) << files[i];
    }
    ASSERT_EQ(ahead.size(), alone.size());
    for (size_t i = 0; i < ahead.size(); ++i)
        EXPECT_EQ(ahead[i], alone[i]) << i << ": " << alone[i].RecordName;
    ::unlink(fifo.c_str());
}

TEST_F(TaskPreparation, ATaskMadeWithOtherOptionsOrSettingsIsMadeAgain)
{
    const std::string clip = ClipPath("mpeg4_mp2.avi");
    const auto preparation = Prepare({clip, clip, clip}, 1, false);

    TInputOptions later;
    later.TimeStart = 500000;
    TPreparedFile& first = WaitFor(*preparation, 0);
    EXPECT_EQ(Component.AddTask(clip, &later, &first), 0) << Component.LastErrMsg();
    EXPECT_NE(first.Task, nullptr);

    // Both made before the setting changes.
    TPreparedFile& second = WaitFor(*preparation, 1);
    TPreparedFile& third = WaitFor(*preparation, 2);
    Component.SetVerbose(Component.Verbose() + 1);
    TInputOptions record;
    EXPECT_EQ(Component.AddTask(clip, &record, &second), 1) << Component.LastErrMsg();
    EXPECT_NE(second.Task, nullptr);

    Component.SetVerbose(Component.Verbose() - 1);
    EXPECT_EQ(Component.AddTask(clip, &record, &third), 2) << Component.LastErrMsg();
    EXPECT_EQ(third.Task, nullptr);
}

TEST_F(TaskPreparation, TheCallersProbeIsMadeFirstAndAFailedProbeMakesNoTask)
{
    const std::vector<std::string> files = {ClipPath("text.avi"), ClipPath("h264_aac.mp4")};
    const auto preparation = Prepare(files, 2, true);
    for (size_t i = 0; i < files.size(); ++i) {
        TPreparedFile& file = WaitFor(*preparation, i);
        TAVProbe own;
        const bool probed = own.LoadFile(files[i]);
        ASSERT_NE(file.Probe, nullptr);
        EXPECT_EQ(file.ProbeOk, probed);
        EXPECT_EQ(file.Probe->LastErrMsg(), own.LastErrMsg());
        EXPECT_EQ(file.Probe->FileInfoText(), own.FileInfoText());
        EXPECT_EQ(file.Made, probed);
    }
}

// An output set ahead is taken over with what SetOutputFile returns, its
// message too; while outputs are checked against the other tasks, the
// tasks are made without one and SetOutputFile sets it.
TEST_F(TaskPreparation, OutputsSetAheadAreTakenOverAsSetOutputFileWouldSetThem)
{
    const std::string clip = ClipPath("mpeg4_mp2.avi");
    TOutputOptions options;
    InitOutputOptions(options);
    options.AudioCodec = "mp2";
    options.DisableVideo = true;
    const std::vector<TOutputRequest> outputs = {{HomePath("ahead.mp2"), options},
                                                 {HomePath("ahead.nosuchformat"), options}};
    const auto setOutput = [&](TFFmpegVCL& AComponent, int AIndex, TPreparedFile* AFile) {
        TInputOptions input;
        EXPECT_EQ(AComponent.AddTask(clip, &input, AFile), AIndex) << AComponent.LastErrMsg();
        TOutputOptions record = options;
        const bool set = AComponent.SetOutputFile(AIndex, outputs[AIndex].FileName, &record, AFile);
        EXPECT_EQ(record.FileName, outputs[AIndex].FileName);
        return std::make_pair(set, AComponent.LastErrMsg());
    };
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        TFFmpegVCL alone;
        alone.SetCheckOtherTasks(checked);
        Component.SetCheckOtherTasks(checked);
        Component.ClearTasks();
        const auto preparation = Prepare({clip, clip}, 2, false, outputs);
        for (int i = 0; i < 2; ++i) {
            TPreparedFile& file = WaitFor(*preparation, static_cast<size_t>(i));
            EXPECT_EQ(file.Output.has_value(), !checked);
            EXPECT_EQ(setOutput(Component, i, &file), setOutput(alone, i, nullptr));
            EXPECT_EQ(file.OutputTask, nullptr);
            EXPECT_EQ(Component.TasksCount(), i + 1);
        }
        EXPECT_FALSE(Component.LastErrMsg().empty());
    }
}

// Its going ends the openings under way at once, however long they would read.
TEST_F(TaskPreparation, GoingEndsTheOpeningsUnderWay)
{
    TFakeComponent component;
    std::atomic<int> openings{0};
    component.NextOpeningsUntilStopped = &openings;
    const std::string file = HomePath("long to open.avi");
    std::ofstream(file) << "x";
    {
        TTaskPreparation::TSettings settings;
        settings.Threads = 2;
        settings.Probe = false;
        TTaskPreparation preparation(component, {file, file}, std::move(settings));
        ASSERT_TRUE(WaitUntil([&] { return openings == 2; }));
    }
    EXPECT_EQ(component.TasksCount(), 0);
}

TEST_F(TaskPreparation, GoingBeforeItsFilesAreTakenFreesWhatWasMade)
{
    std::vector<std::string> files(12, ClipPath("h264_aac.mp4"));
    {
        const auto preparation = Prepare(files, 4, true);
        WaitFor(*preparation, 0);
    }
    EXPECT_EQ(Component.TasksCount(), 0);
}
