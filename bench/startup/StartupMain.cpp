// Start-up benchmark: starts the program in a process of its own, with a HOME
// of its own, and measures the time from the start of the process to its main
// window on the screen, its resident memory then and once the window has
// settled, and which media libraries it has mapped by then (none are loaded
// before a file is added or previewed).
//
// Usage: startup_bench --program PATH [--repeat R]
//
// It needs an X server ($DISPLAY): bench/run.sh starts one of its own. The
// shortest of R starts is shown with its memory.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/startup/WindowWatch.h"

extern char** environ;

namespace {

struct TStart {
    bool Shown = false;
    double Seconds = 0;
    long ShownKiB = 0;    // resident memory when the window was mapped
    long SettledKiB = 0;  // half a second later
    std::string MediaLibraries;
};

// A figure of /proc/<pid>/status in KiB.
long StatusKiB(pid_t APid, const std::string& AKey)
{
    std::ifstream status("/proc/" + std::to_string(APid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(AKey + ":", 0) == 0)
            return std::atol(line.c_str() + AKey.size() + 1);
    return 0;
}

// The FFmpeg and SDL libraries the process has mapped, by name.
std::string MappedMediaLibraries(pid_t APid)
{
    static const char* const names[] = {"libavcodec",    "libavformat", "libavutil",
                                        "libavfilter",   "libavdevice", "libswscale",
                                        "libswresample", "libpostproc", "libSDL"};
    std::ifstream maps("/proc/" + std::to_string(APid) + "/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);)
        for (const char* name : names)
            if (line.find(std::string("/") + name) != std::string::npos &&
                std::find(found.begin(), found.end(), name) == found.end())
                found.push_back(name);
    std::string list;
    for (const std::string& name : found)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "none" : list;
}

// The environment of the started program: a HOME of its own and the X server.
std::vector<std::string> ProgramEnvironment(const std::string& AHome)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        for (const char* name : {"HOME=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR="})
            if (entry.rfind(name, 0) == 0)
                goto skip;
        env.push_back(entry);
    skip:;
    }
    env.push_back("HOME=" + AHome);
    env.push_back("XDG_RUNTIME_DIR=" + AHome + "/runtime");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

void Stop(pid_t APid)
{
    kill(APid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(APid, nullptr, WNOHANG) == APid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(APid, SIGKILL);
    waitpid(APid, nullptr, 0);
}

TStart StartOnce(const std::string& AProgram, TWindowWatch& AWatch)
{
    TStart start;
    char pattern[] = "/tmp/morvik-startup.XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home)
        return start;
    mkdir((std::string(home) + "/runtime").c_str(), 0700);
    std::vector<std::string> env = ProgramEnvironment(home);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = AProgram;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed == 0) {
        start.Shown = AWatch.WaitForWindow(pid, 200, std::chrono::seconds(30));
        start.Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (start.Shown) {
            start.ShownKiB = StatusKiB(pid, "VmRSS");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            start.SettledKiB = StatusKiB(pid, "VmRSS");
            start.MediaLibraries = MappedMediaLibraries(pid);
        }
        Stop(pid);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return start;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::atoi(argv[i + 1]);
    }
    if (program.empty() || repeat < 1 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s --program PATH [--repeat R]\n", argv[0]);
        return 2;
    }
    TWindowWatch watch;
    if (!watch.Connected()) {
        std::fprintf(stderr, "no X server to start the program on ($DISPLAY)\n");
        return 1;
    }
    TStart best;
    for (int r = 0; r < repeat; ++r) {
        const TStart start = StartOnce(program, watch);
        if (!start.Shown) {
            std::printf("Start-up: the main window did not appear\n");
            return 1;
        }
        if (!best.Shown || start.Seconds < best.Seconds)
            best = start;
    }
    std::printf("\nStart-up (best of %d, a fresh process with a HOME of its own):\n", repeat);
    std::printf("  %.3f s from the start of the process to the main window shown\n", best.Seconds);
    std::printf("  %.1f MiB resident when it was shown, %.1f MiB half a second later\n",
                best.ShownKiB / 1024.0, best.SettledKiB / 1024.0);
    std::printf("  media libraries mapped: %s\n", best.MediaLibraries.c_str());
    return 0;
}
