// The player benchmark's X server of its own (bench/player/own-xserver.sh):
// three servers in a row, and on each the player opening and closing SDL's
// own window three times, as the benchmark's runs do. An X server that
// resets once its last client has left refuses the next one meanwhile. A
// server's start and its client take about 1.6 s of processor time, so the
// row stays within the time limit on a machine loaded at several times its
// processors.
//
// The program is also the client: run with --client <clip> on the server's
// display, it plays the clip paused three times and exits 0 when each open
// succeeded.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/SdlTestEnvironment.h"

extern char** environ;

namespace {

constexpr int Servers = 3;
constexpr int OpensPerServer = 3;

// The client: opens the clip paused in SDL's own window and stops it, three
// times over. 0 when every open succeeded and reported its pause.
int OpenAndCloseTheDisplay(const char* AClip)
{
    SetSdlTestEnvironment();
    MainThread::SetMainThread();
    TEngineScope engine;
    if (!GlobalFFmpegLoader().Load(PlayerLibraries)) {
        std::fprintf(stderr, "%s\n", GlobalFFmpegLoader().LastErrMsg().c_str());
        return 1;
    }
    for (int i = 0; i < OpensPerServer; ++i) {
        TFFPlayer player;
        std::atomic<bool> paused{false};
        player.SetTriggerEventInMainThread(false);
        player.SetOnState([&paused](TCustomPlayer*, TPlayState AState) {
            if (AState == psPause)
                paused = true;
        });
        if (!player.Open(Utf8ToUtf16(AClip), 0, true)) {
            std::fprintf(stderr, "open %d: %s\n", i, player.LastErrMsg().c_str());
            return 1;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!paused && std::chrono::steady_clock::now() < end)
            MainThread::CheckSynchronize(std::chrono::milliseconds(10));
        player.Stop(true);
        if (!paused) {
            std::fprintf(stderr, "open %d: no pause reported\n", i);
            return 1;
        }
    }
    return 0;
}

// Runs the script with this program as its client; the client's exit code.
int RunOnOwnServer(const std::string& AScript, const std::string& AClip)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const char* argv[] = {AScript.c_str(), self.c_str(), "--client", AClip.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, AScript.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlayerOwnXServer, ServersInARowEachTakeTheDisplayOpenedAgainAndAgain)
{
    const char* script = std::getenv("MORVIK_OWN_XSERVER");
    ASSERT_TRUE(script && *script);
    // The client finds its display in the environment the script sets.
    unsetenv("DISPLAY");
    for (int i = 0; i < Servers; ++i)
        EXPECT_EQ(RunOnOwnServer(script, ClipPath("mpeg4_mp2.avi")), 0) << "server " << i;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--client") == 0)
        return OpenAndCloseTheDisplay(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
