// Adding benchmark: adds a folder of many 1-second clips (one 640x360 H.264
// + AAC clip under N names) through the main window's folder add, with the
// files probed side by side on workers ahead of the add loop, as the window
// does, and probed one after the other at their turn, and prints both. Then
// starts the rows so added, with their tasks made on workers while the
// window runs, as its Start does, and made on the main thread one after the
// other, and prints how long Start took to return and to start the queue.
//
// Usage: add_bench [--files N] [--repeat R] [--probe-threads N] [--work DIR]
//
// --probe-threads sets the workers of the side-by-side add (the window's
// AddProbeThreads; unless given, the window chooses).
//
// Each add and each Start runs in a process of its own (a new window, the
// libraries loaded before the command), the two kinds in turn, R times (5
// unless given).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/adding/WindowAdd.h"
#include "bench/support/BenchClips.h"
#include "bench/support/ChildProcess.h"

namespace {

struct TAddBenchSettings {
    int Files = 500;
    int Repeat = 5;
    int ProbeThreads = -1;
    std::string Work = "bench-work";
};

bool ParseArguments(int argc, char** argv, TAddBenchSettings& ASettings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--files")
            ASettings.Files = std::atoi(value.c_str());
        else if (name == "--repeat")
            ASettings.Repeat = std::atoi(value.c_str());
        else if (name == "--probe-threads")
            ASettings.ProbeThreads = std::atoi(value.c_str());
        else if (name == "--work")
            ASettings.Work = value;
        else
            return false;
    }
    return argc % 2 == 1 && ASettings.Files > 0 && ASettings.Files <= 500 && ASettings.Repeat > 0;
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const size_t middle = AValues.size() / 2;
    return AValues.size() % 2 ? AValues[middle] : (AValues[middle - 1] + AValues[middle]) / 2;
}

// The runs of one kind of add.
struct TKind {
    const char* Name;
    int ProbeThreads;  // the window's AddProbeThreads
    std::vector<double> Seconds, Cpu, Main, Faults;
};

// The runs of one kind of Start.
struct TStartRuns {
    const char* Name;
    TStartKind Kind;
    std::vector<double> Returned, Queue, Main;
    std::vector<double> Stop, StopBlock, StopEnd;
};

double Best(const std::vector<double>& AValues)
{
    return *std::min_element(AValues.begin(), AValues.end());
}

// One add (and Start) in a child process; false after printing why it failed.
bool RunAdd(const char* AName, const std::string& AFolder, const std::string& AProgram,
            int AProbeThreads, TStartKind AStart, int AFiles, TAddFigures& AFigures)
{
    rusage usage{};
    if (!RunInChild(
            [&] { return AddFolderThroughWindow(AFolder, AProgram, AProbeThreads, AStart); },
            AFigures, usage) ||
        !AFigures.Ok) {
        std::printf("%s: failed: %s\n", AName,
                    AFigures.Error[0] ? AFigures.Error : "the process ended without a result");
        return false;
    }
    if (AFigures.Rows != AFiles) {
        std::printf("%s: %d rows added of %d files\n", AName, AFigures.Rows, AFiles);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    TAddBenchSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [--files N (1..500)] [--repeat R] [--probe-threads N]"
                     " [--work DIR]\n",
                     argv[0]);
        return 2;
    }
    std::string folder;
    try {
        const std::string clip =
            MadeInChild([&] { return MakeBenchClip(settings.Work + "/clips", 640, 360, 1); });
        folder = settings.Work + "/adding/" + std::to_string(settings.Files);
        LinkedNames(folder, clip, settings.Files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the clips: %s\n", e.what());
        return 1;
    }
    std::printf("\nAdding a folder of %d files of 1 s (640x360 H.264 + AAC) through the main"
                " window (%d runs each, in turn)\n",
                settings.Files, settings.Repeat);
    TKind kinds[] = {{"one after the other", 0, {}, {}, {}, {}},
                     {"side by side", settings.ProbeThreads, {}, {}, {}, {}}};
    const std::string program = settings.Work + "/adding/program";
    for (int r = 0; r < settings.Repeat; ++r)
        for (TKind& kind : kinds) {
            TAddFigures figures;
            if (!RunAdd(kind.Name, folder, program, kind.ProbeThreads, TStartKind::skNone,
                        settings.Files, figures))
                return 1;
            kind.Seconds.push_back(figures.Seconds);
            kind.Cpu.push_back(figures.CpuSeconds);
            kind.Main.push_back(figures.MainSeconds);
            kind.Faults.push_back(figures.Faults / 1000.0);
        }
    std::printf("%20s | %8s %8s %8s %8s %8s\n", "probed", "best s", "median s", "cpu s", "main s",
                "flt k");
    for (const TKind& kind : kinds)
        std::printf("%20s | %8.3f %8.3f %8.3f %8.3f %8.1f\n", kind.Name, Best(kind.Seconds),
                    Median(kind.Seconds), Median(kind.Cpu), Median(kind.Main), Median(kind.Faults));
    std::printf("speed-up: %.2fx (medians), %.2fx (best)\n",
                Median(kinds[0].Seconds) / Median(kinds[1].Seconds),
                Best(kinds[0].Seconds) / Best(kinds[1].Seconds));
    std::printf("\nseconds: the folder add command, from the folder chosen to its end (rows,"
                " log, the last\nrow selected); cpu s, flt k: its CPU time and minor page"
                " faults (thousands); main s: the\nmain thread's CPU time; medians.\n");

    std::printf("\nStarting the %d rows so added (%d runs each, in turn)\n", settings.Files,
                settings.Repeat);
    TStartRuns starts[] = {{"made on workers", TStartKind::skSideBySide, {}, {}, {}, {}, {}, {}},
                           {"made one by one", TStartKind::skOnMainThread, {}, {}, {}, {}, {}, {}}};
    for (int r = 0; r < settings.Repeat; ++r)
        for (TStartRuns& start : starts) {
            TAddFigures figures;
            if (!RunAdd(start.Name, folder, program, settings.ProbeThreads, start.Kind,
                        settings.Files, figures))
                return 1;
            start.Returned.push_back(figures.StartSeconds);
            start.Queue.push_back(figures.QueueSeconds);
            start.Main.push_back(figures.StartMainSeconds);
            start.Stop.push_back(figures.StopSeconds);
            start.StopBlock.push_back(figures.StopLongestBlock);
            start.StopEnd.push_back(figures.StopEndSeconds);
        }
    std::printf("%20s | %8s %8s %8s %8s %8s\n", "tasks", "best s", "median s", "queue s",
                "queue med", "main s");
    for (const TStartRuns& start : starts)
        std::printf("%20s | %8.3f %8.3f %8.3f %8.3f %8.3f\n", start.Name, Best(start.Returned),
                    Median(start.Returned), Best(start.Queue), Median(start.Queue),
                    Median(start.Main));
    std::printf("\nseconds: Start, from the command to its return; queue: until the queue"
                " started with every\nrow's task; main s: the main thread's CPU time until"
                " then; medians but the best.\n");

    const TStartRuns& stopped = starts[0];
    std::printf("\nStopping that run once its tasks convert (%d runs)\n", settings.Repeat);
    std::printf("%20s | %8s %8s %8s %8s %8s\n", "", "best s", "median s", "block", "block med",
                "steps med");
    std::printf("%20s | %8.3f %8.3f %8.3f %8.3f %8.3f\n", "Stop", Best(stopped.Stop),
                Median(stopped.Stop), Best(stopped.StopBlock), Median(stopped.StopBlock),
                Median(stopped.StopEnd));
    std::printf("\nseconds: Stop, from the command to its return; block: the longest the"
                " window's thread then\nwent without handling its events until Stop's steps"
                " were through; steps: until then (its\nsecond included).\n");
    return 0;
}
