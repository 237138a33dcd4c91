// An output is a regular file: a pipe, a device, a socket or a folder is
// refused when the output is set and again when its task starts, so that no
// worker waits in open() or write() for a pipe's reader, and a stop never
// waits for one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/StopGoal.h"

namespace {

// A named pipe; with a reader, one that opens it and never reads (kept open
// until the test program ends).
std::string Pipe(const std::string& APath, bool AStalledReader)
{
    EXPECT_EQ(::mkfifo(APath.c_str(), 0600), 0) << std::strerror(errno);
    if (AStalledReader) {
        EXPECT_GE(::open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
    }
    return APath;
}

std::string Socket(const std::string& APath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, APath.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    return APath;
}

std::string Link(const std::string& APath, const char* ATarget)
{
    std::filesystem::create_symlink(ATarget, APath);
    return APath;
}

std::string Folder(const std::string& APath)
{
    std::filesystem::create_directory(APath);
    return APath;
}

std::string RefusedOutputText(const std::string& APath)
{
    return APath + ": Not a regular file";
}

}  // namespace

TEST(OutputKinds, OnlyARegularFileIsSetAsAnOutput)
{
    std::filesystem::create_directory(HomeFile("kinds"));
    const std::string outputs[] = {
        Pipe(HomeFile("kinds/pipe.avi"), false),       Pipe(HomeFile("kinds/stalled.avi"), true),
        Link(HomeFile("kinds/full.avi"), "/dev/full"), Socket(HomeFile("kinds/socket.avi")),
        Folder(HomeFile("kinds/folder.avi")),
    };
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        TConversionRun run;
        EXPECT_FALSE(run.Add(ClipPath("mpeg4_mp2.avi"), output, AviOptions()));
        EXPECT_EQ(run.LastErrMsg(), RefusedOutputText(output));
    }
}

TEST(OutputKinds, APipeInTheOutputsPlaceWhenItsTaskStartsFailsTheTask)
{
    for (const bool stopAtOnce : {false, true}) {
        SCOPED_TRACE(stopAtOnce ? "stopped at once" : "run to its end");
        const std::string output = HomeFile(stopAtOnce ? "later_stopped.avi" : "later.avi");
        TTerminateInfo info;
        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            TConversionRun run;
            if (!run.Add(ClipPath("mpeg4_mp2.avi"), output, AviOptions()))
                return NoStop(run.LastErrMsg());
            Pipe(output, true);
            run.Component.Start(1);
            // The stop comes before or after the refusal; either way at once.
            TRealTimeRun stop{::testing::AssertionSuccess(), {}};
            if (stopAtOnce)
                stop = StopWithinGoal([&] { run.Component.Stop(true); });
            info = run.End();
            return stop;
        });
        EXPECT_FALSE(info.Finished);
        if (stopAtOnce) {
            EXPECT_TRUE(!info.Exception || info.ExceptionMsg == RefusedOutputText(output))
                << info.ExceptionMsg;
        } else {
            EXPECT_TRUE(info.Exception);
            EXPECT_EQ(info.ExceptionMsg, RefusedOutputText(output));
        }
        struct stat st {};
        ASSERT_EQ(::lstat(output.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
    }
}
