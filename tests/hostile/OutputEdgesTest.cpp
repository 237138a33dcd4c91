// What becomes of an output when its folder changes under a running task,
// when its name is longer than the folder takes, and of the hidden files
// that tasks of processes that were killed left beside it: every task ends
// as it truly did, with the system's reason for a failure, and leaves
// nothing hidden behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/common/MediaOwners.h"
#include "tests/engine/support/NewFileForm.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"

namespace fs = std::filesystem;

namespace {

// Nothing can be added to, renamed in or removed from a folder while this
// lives: its write permission goes, and for root, whom permissions do not
// stop, it is made immutable. Error(): the errno such a change fails with
// then, or 0 where neither can be done.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const std::string& AFolder)
        : FFolder(AFolder), FDescriptor(::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (::geteuid() != 0) {
            FError = ::chmod(FFolder.c_str(), 0555) == 0 ? EACCES : 0;
            return;
        }
        FError = SetImmutable(true) ? EPERM : 0;
    }
    ~TReadOnlyFolder()
    {
        if (FError == EACCES)
            ::chmod(FFolder.c_str(), 0755);
        else if (FError == EPERM)
            SetImmutable(false);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    int Error() const { return FError; }

private:
    bool SetImmutable(bool AOn)
    {
        int flags = 0;
        if (::ioctl(FDescriptor.Fd(), FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = AOn ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(FDescriptor.Fd(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    std::string FFolder;
    TFileDescriptor FDescriptor;
    int FError = 0;
};

std::string NewFolder(const std::string& AName)
{
    fs::create_directories(HomeFile(AName));
    return HomeFile(AName);
}

std::string WriteFile(const std::string& APath, const std::string& ABytes)
{
    std::ofstream(APath, std::ios::binary) << ABytes;
    return APath;
}

}  // namespace

TEST(OutputEdges, AFolderOrNewFileRemovedDuringARunFailsTheTask)
{
    const struct {
        bool HiddenNamesOnly;
        bool WholeFolder;  // else the new file's hidden name
        const char* Folder;
    } cases[] = {
        {false, true, "removed"}, {true, true, "removed_hidden"}, {true, false, "removed_part"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        const TNewFileForm form(c.HiddenNamesOnly);
        const std::string folder = NewFolder(c.Folder);
        const std::string target = folder + "/out.avi";
        TConversionRun run;
        ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), target, AviOptions())) << run.LastErrMsg();
        run.AtFirstProgress([&] {
            if (c.WholeFolder)
                fs::remove_all(folder);
            else
                for (const std::string& name : NamesIn(folder))
                    fs::remove(folder + "/" + name);
        });
        const TTerminateInfo info = run.Run();
        EXPECT_TRUE(info.Exception);
        EXPECT_EQ(info.ExceptionMsg, target + ": No such file or directory");
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST(OutputEdges, AFolderMadeReadOnlyDuringARunFailsTheTaskAndLeavesNoFile)
{
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
        const std::string folder = NewFolder(earlier ? "read_only_over" : "read_only_new");
        const std::string target = folder + "/out.avi";
        if (earlier)
            WriteFile(target, "earlier bytes");
        std::optional<TReadOnlyFolder> readOnly;
        TConversionRun run;
        ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), target, AviOptions())) << run.LastErrMsg();
        run.AtFirstProgress([&] { readOnly.emplace(folder); });
        const TTerminateInfo info = run.Run();
        ASSERT_TRUE(readOnly);
        if (readOnly->Error() == 0)
            GTEST_SKIP() << "a folder cannot be made read-only here";
        EXPECT_TRUE(info.Exception);
        EXPECT_EQ(info.ExceptionMsg, target + ": " + std::strerror(readOnly->Error()));
        EXPECT_EQ(info.ExceptionCode, AVERROR(readOnly->Error()));
        readOnly.reset();
        EXPECT_EQ(NamesIn(folder),
                  earlier ? std::set<std::string>{"out.avi"} : std::set<std::string>{});
        if (earlier) {
            EXPECT_EQ(BytesOf(target), "earlier bytes");
        }
    }
}

// A task that cannot open its output at all gives the system's words too,
// as one that could no longer write it does, with the same kind.
TEST(OutputEdges, AnOutputThatCannotBeOpenedFailsWithTheSystemsWords)
{
    const std::string folder = NewFolder("read_only_at_start");
    const std::string target = folder + "/out.avi";
    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), target, AviOptions())) << run.LastErrMsg();
    const TReadOnlyFolder readOnly(folder);
    if (readOnly.Error() == 0)
        GTEST_SKIP() << "a folder cannot be made read-only here";
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Exception);
    EXPECT_EQ(info.ExceptionMsg, target + ": " + std::strerror(readOnly.Error()));
    EXPECT_EQ(info.ExceptionCode, AVERROR(readOnly.Error()));
    EXPECT_TRUE(NamesIn(folder).empty());
}

TEST(OutputEdges, ANameLongerThanItsFolderTakesIsRefusedBeforeAnyWork)
{
    const std::string folder = NewFolder("long");
    const size_t longest = static_cast<size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX));
    std::string stem;
    while (stem.size() + 3 + 4 <= longest)
        stem += "中";
    stem.resize(longest - 4, 'x');
    const std::string fits = stem + ".avi";
    const std::string over = folder + "/" + stem + "x.avi";
    {
        TConversionRun run;
        EXPECT_FALSE(run.Add(ClipPath("mpeg4_mp2.avi"), over, AviOptions()));
        EXPECT_EQ(run.LastErrMsg(), over + ": File name too long");
        EXPECT_TRUE(NamesIn(folder).empty());
    }
    // A new file first, then one over it; a hidden name keeps what it can.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(NewFileFormName(hidden));
        const TNewFileForm form(hidden);
        TConversionRun run;
        ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), folder + "/" + fits, AviOptions()))
            << run.LastErrMsg();
        const TTerminateInfo info = run.Run();
        EXPECT_TRUE(info.Finished);
        EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{fits});
    }
}

TEST(OutputEdges, AnEndingTaskRemovesTheHiddenFilesLeftForItsOutputAndNoOthers)
{
    const std::string folder = NewFolder("left");
    // Left by tasks of processes that were killed.
    WriteFile(folder + "/.out.avi.k7q2zp.part", "part");
    WriteFile(folder + "/.out.avi.000000.part", "");
    // Written by a task of another process, which holds its lock.
    const TFileDescriptor written(
        ::open(WriteFile(folder + "/.out.avi.a1b2c3.part", "part").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(written.Fd(), LOCK_EX | LOCK_NB), 0);
    // Not the hidden names of this output's files.
    std::set<std::string> kept = {".out.avi.part",          ".out.avi.a1b2c.part",
                                  ".out.avi.A1B2C3.part",   ".out.avi.k7q2zp.tmp",
                                  "out.avi.k7q2zp.part",    ".other.avi.k7q2zp.part",
                                  ".out.avi.k7q2zp.part.1", ".out.avi.k7q2zp.part~"};
    for (const std::string& name : kept)
        WriteFile(folder + "/" + name, "theirs");
    fs::create_directory(folder + "/.out.avi.zzzzzz.part");
    fs::create_symlink(folder + "/out.avi", folder + "/.out.avi.yyyyyy.part");
    kept.insert(
        {".out.avi.a1b2c3.part", ".out.avi.zzzzzz.part", ".out.avi.yyyyyy.part", "out.avi"});

    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), folder + "/out.avi", AviOptions()))
        << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished);
    EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
    EXPECT_EQ(NamesIn(folder), kept);
}
