// Clean-up of a job: outputs that received no bytes are removed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/MainThread.h"
#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

namespace fs = std::filesystem;

class Cleanup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a folder named after itself under HOME, or under /tmp when HOME is unset.
        // The folder is emptied first so that an earlier failed run leaves nothing behind.
        folder = fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string MakeFile(const std::string& AName, const std::string& AContent)
    {
        const fs::path path = folder / AName;
        // The unnamed stream is closed at the end of this statement, so the file holds its content
        // before the path is handed back.
        std::ofstream(path, std::ios::binary) << AContent;
        return path.string();
    }

    fs::path folder;
};

TEST_F(Cleanup, EmptyOutputsAreRemovedAndOthersStay)
{
    TFakeTranscoder ffmpeg;
    const std::string empty = MakeFile("empty 空.avi", "");
    const std::string written = MakeFile("written.avi", "RIFF");
    const std::string emptyFolder = (folder / "folder.avi").string();
    fs::create_directory(emptyFolder);
    const std::string missing = (folder / "missing.avi").string();
    // One output of each kind: an empty file, a file with bytes, a directory and a name with no
    // file behind it.
    for (const auto& name : {empty, written, emptyFolder, missing})
        ffmpeg.AddOutputNamed(name);

    ffmpeg.Cleanup();
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(written));
    // A directory stays even though it holds nothing, just like the file with bytes.
    EXPECT_TRUE(fs::is_directory(emptyFolder));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);

    // the tables are empty: a second clean-up touches nothing
    MakeFile("empty 空.avi", "");
    ffmpeg.Cleanup();
    EXPECT_TRUE(fs::exists(empty));
}

TEST_F(Cleanup, JobThatWroteNothingLeavesNoOutputBehind)
{
    // Runs once with the body writing to the output and once without; the output stays only when
    // it received bytes.
    for (bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "writes" : "writes nothing");
        TTerminations terminations;
        TFakeTranscoder ffmpeg;
        terminations.Attach(ffmpeg);
        const std::string output = MakeFile("out.avi", "");
        ffmpeg.AddFakeFiles(1, 0);
        ffmpeg.AddOutputNamed(output);
        ffmpeg.Body = [&](TFakeTranscoder& ATranscoder) {
            if (writes)
                std::ofstream(output, std::ios::binary | std::ios::app) << "data";
            ATranscoder.SetFinished(true);
        };

        ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
        EXPECT_EQ(terminations.Count, 1);
        // StartConvert has returned with the termination reported once, and the output exists
        // exactly when the body appended data.
        EXPECT_EQ(fs::exists(output), writes);
        fs::remove(output);
    }
}

}  // namespace
