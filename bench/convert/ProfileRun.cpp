/*
 * Measures the phases of repeated conversions in one process. A TMark snapshot holds wall time and
 * getrusage figures, and PrintPhase prints the difference between two marks with the current
 * resident size, making a callgrind dump per phase when that header exists. ProfileConversion
 * prints a header and times start-up, which prepares the engine only for the component. Each run
 * then converts the inputs through TBenchComponent or the reference loop. The component's run is
 * split into an add line and a convert line, while the reference loop prints only convert.
 */
#include "bench/convert/ProfileRun.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/convert/ComponentRun.h"
#include "bench/convert/ReferenceConverter.h"
#include "bench/support/ProcessFigures.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without the valgrind header the dump expands to nothing, so the program runs the same without
// dumps.
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

// The process's figures at one moment.
struct TMark {
    // Both members are filled at construction, so each TMark is a snapshot of the moment it is
    // made.
    std::chrono::steady_clock::time_point Wall = std::chrono::steady_clock::now();
    rusage Usage = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage;
    }();
};

double Seconds(const timeval& ATime)
{
    // Microseconds become a fraction: 2 s and 500000 us give 2.5.
    return static_cast<double>(ATime.tv_sec) + static_cast<double>(ATime.tv_usec) / 1e6;
}

// Prints what the process did between two marks; under callgrind the costs
// since the last dump go into a dump named after the phase.
void PrintPhase(int ARun, const char* APhase, const TMark& AFrom, const TMark& ATo)
{
    // The dump is taken first, so the printing below is not charged to this phase.
    CALLGRIND_DUMP_STATS_AT(APhase);
    std::printf("%4d %-9s | %8.3f %8.3f %8.3f %8ld %9ld\n", ARun, APhase,
                std::chrono::duration<double>(ATo.Wall - AFrom.Wall).count(),
                Seconds(ATo.Usage.ru_utime) - Seconds(AFrom.Usage.ru_utime),
                Seconds(ATo.Usage.ru_stime) - Seconds(AFrom.Usage.ru_stime),
                ATo.Usage.ru_minflt - AFrom.Usage.ru_minflt, StatusKiB("VmRSS"));
    // Flushed so each line appears at once, even when stdout is a pipe and later runs take long.
    std::fflush(stdout);
}

std::vector<std::string> Outputs(const std::string& AFolder, size_t ACount,
                                 const TBenchTarget& ATarget)
{
    std::filesystem::create_directories(AFolder);
    std::vector<std::string> paths;
    for (size_t i = 0; i < ACount; ++i)
        paths.push_back(AFolder + "/out" + std::to_string(i) + ATarget.Extension);
    return paths;
}

}  // namespace

bool ProfileConversion(const TProfileSettings& ASettings, const std::vector<std::string>& AInputs,
                       const std::string& AWork)
{
    const TBenchTarget& target = *ASettings.Target;
    const std::vector<std::string> outputs =
        Outputs(AWork + "/profile/" + (target.Extension + 1), AInputs.size(), target);
    std::printf("%s, %s, %d thread(s), %zu files, %d runs in this process",
                ASettings.Reference ? "reference loop" : "component", target.Name,
                ASettings.Threads, AInputs.size(), ASettings.Repeat);
    if (!ASettings.Reference)
        std::printf(", tasks made ahead on %d thread(s)", ASettings.AddThreads);
    std::printf("\n");
    std::printf("%4s %-9s | %8s %8s %8s %8s %9s\n", "run", "phase", "wall s", "user s", "sys s",
                "minflt", "RSS KiB");
    std::string error;
    TMark mark;
    CALLGRIND_DUMP_STATS_AT("before");
    // The reference loop prepares nothing here, so its start-up line covers little more than the
    // header.
    if (!ASettings.Reference && !PrepareComponent(error)) {
        std::printf("failed: %s\n", error.c_str());
        return false;
    }
    TMark prepared;
    PrintPhase(0, "start-up", mark, prepared);
    // Runs are numbered from 1; run 0 is the start-up line.
    for (int run = 1; run <= ASettings.Repeat; ++run) {
        TMark start;
        bool ok = true;
        if (!ASettings.Reference) {
            // The component goes before the phase ends: freeing its tasks is
            // part of the conversion's cost.
            TBenchComponent component;
            ok = component.AddTasks(AInputs, outputs, target, ASettings.AddThreads, error);
            const TMark added;
            PrintPhase(run, "add", start, added);
            // The convert phase starts where add ended, so the two lines split the run without a
            // gap.
            start = added;
            // If adding failed, Run is skipped, but the convert line is still printed before the
            // failure.
            ok = ok && component.Run(ASettings.Threads, error);
        } else {
            ok = ConvertWithReference(AInputs, outputs, target, ASettings.Threads, error);
        }
        PrintPhase(run, "convert", start, TMark());
        if (!ok) {
            std::printf("failed: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}
