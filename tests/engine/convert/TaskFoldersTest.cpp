// Two-pass logs and statistics files of tasks running at once: each task
// writes into a private folder of its own, so neither overwrites nor
// refuses the other's file. A named log prefix links a second pass to its
// first across two tasks.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/Sync.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A variable of the environment set for one test.
class TScopedEnv {
public:
    // Keeps the variable's earlier value, if it had one, before overwriting it, so that the
    // destructor can put the environment back as it was.
    TScopedEnv(const char* AName, const std::string& AValue) : FName(AName)
    {
        if (const char* old = std::getenv(AName))
            FOld = old;
        setenv(AName, AValue.c_str(), 1);
    }
    // Restores the earlier value, or removes the variable when it had none, so that later tests
    // see the environment unchanged.
    ~TScopedEnv()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Kept as the pointer given, so the name's storage must outlive this object.
    const char* FName;
    std::optional<std::string> FOld;
};

class TaskFolders : public TTranscodeTest {
protected:
    // Opens AInput and an output for each transcoder, then runs them all at
    // once on worker threads until every one has ended.
    void RunTogether(const std::vector<TTestTranscoder*>& ATasks,
                     const std::vector<std::string>& AInputs, const TSetter& ASettings)
    {
        std::vector<std::unique_ptr<TEvent>> ended;
        for (size_t i = 0; i < ATasks.size(); ++i) {
            TTestTranscoder& task = *ATasks[i];
            ASSERT_TRUE(task.OpenInputFile(ClipPath(AInputs[i]))) << task.LastErrMsg();
            ASettings(task);
            // Outputs are named by index (out0.avi, out1.avi), so the tasks never share an output
            // file; a failed assertion returns from this helper only.
            ASSERT_GT(task.OpenOutputFile(InFolder("out" + std::to_string(i) + ".avi"), false), 0)
                << task.LastErrMsg();
            TEvent* event = ended.emplace_back(std::make_unique<TEvent>(true, false)).get();
            // Each end handler is attached before its task starts, so no ending goes unsignalled.
            task.OnTerminate = [event](TCustomFFmpeg*) { event->SetEvent(); };
        }
        std::vector<TThread*> workers;
        for (TTestTranscoder* task : ATasks)
            workers.push_back(task->StartConvert(true, TThreadPriority::tpNormal));
        // Workers are resumed only after every task has been started, so that the tasks run over
        // the same stretch of time.
        for (TThread* worker : workers)
            if (worker)
                worker->Resume();
        // Each task gets up to 60 s to end; one that hangs fails the test here instead of blocking
        // it.
        for (auto& event : ended)
            ASSERT_EQ(event->WaitFor(60000), TWaitResult::wrSignaled);
    }
};

// Lists a folder's entries; because of the error code, a missing folder gives an empty list rather
// than throwing.
std::vector<fs::path> Entries(const fs::path& AFolder)
{
    std::vector<fs::path> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(AFolder, ec))
        entries.push_back(entry.path());
    return entries;
}

}  // namespace

TEST_F(TaskFolders, StatisticsFilesOfTasksStartedInOneSecondDoNotMeet)
{
    // Statistics files go under the test's own folder, so what the tasks create can be inspected
    // and is removed with it.
    TScopedEnv state("XDG_STATE_HOME", InFolder("state"));
    TTestTranscoder a, b;
    std::vector<std::string> names;
    // The settings run once per task, in order, so names holds the two tasks' statistics file
    // names.
    RunTogether({&a, &b}, {"mpeg4_mp2.avi", "ntsc.avi"}, [&](TTestTranscoder& f) {
        f.SetOption("vstats", "");
        names.push_back(f.State().Fvstats_filename);
    });
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(fs::path(names[0]).parent_path(), fs::path(names[1]).parent_path());
    for (TTestTranscoder* task : {&a, &b})
        EXPECT_TRUE(task->Finished()) << task->FatalMessage();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(stat(fs::path(name).parent_path().c_str(), &info), 0);
        // Only the owner may read, write or enter each task's folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_GT(fs::file_size(name), 0u);
    }
}

TEST_F(TaskFolders, FirstPassLogsOfTasksAtOnceAreKeptApartAndAPrefixLinksTheSecondPass)
{
    fs::create_directory(folder / "tmp");
    TScopedEnv tmp("TMPDIR", InFolder("tmp"));
    // The pass-log root is named after the effective user id under the redirected TMPDIR.
    const fs::path root = folder / "tmp" / ("morvik-passlog-" + std::to_string(geteuid()));
    const auto pass = [](int APass, const char* APrefix) {
        return [=](TTestTranscoder& f) {
            f.State().Faudio_disable = true;
            f.SetOption("pass", std::to_string(APass));
            if (APrefix)
                f.SetOption("passlogfile", APrefix);
        };
    };
    {
        TTestTranscoder a, b;
        RunTogether({&a, &b}, {"mpeg4_mp2.avi", "ntsc.avi"}, pass(1, nullptr));
        for (TTestTranscoder* task : {&a, &b})
            ASSERT_TRUE(task->Finished()) << task->FatalMessage();
        // Two tasks at once leave exactly two folders, each with its own first-pass log.
        const std::vector<fs::path> folders = Entries(root);
        ASSERT_EQ(folders.size(), 2u);
        for (const fs::path& taskFolder : folders) {
            EXPECT_TRUE(fs::is_directory(taskFolder)) << taskFolder;
            EXPECT_GT(fs::file_size(taskFolder / "ffmpeg2pass-0.log"), 0u) << taskFolder;
        }
    }
    // A task's own folder goes with it.
    EXPECT_TRUE(Entries(root).empty());

    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        TTestTranscoder task;
        // With the shared prefix, the second pass, run as a separate task, reads the log the first
        // pass wrote.
        RunTogether({&task}, {"mpeg4_mp2.avi"}, pass(number, "clip"));
        EXPECT_TRUE(task.Finished()) << task.FatalMessage();
    }
    EXPECT_TRUE(fs::exists(root / "clip-0.log"));
}
