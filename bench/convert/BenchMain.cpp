// Conversion benchmark: converts generated clips through the conversion
// component and through the reference loop at several thread counts and
// prints wall time, frames per second, real-time factor, peak memory and the
// ratio of the two wall times.
//
// Usage: convert_bench [--clips N] [--seconds S] [--threads 1,2,4,...]
//                      [--repeat R] [--work DIR]
//
// Each measurement runs in a child process of its own, so that its peak
// memory (ru_maxrss) is its own. Each is repeated R times, the component and
// the reference in turn, and the shortest wall time is kept, so that a
// passing load on the machine weighs less.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/convert/BenchClips.h"
#include "bench/convert/BenchTargets.h"
#include "bench/convert/ComponentRun.h"
#include "bench/convert/ReferenceConverter.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct TSettings {
    int Clips = 8;
    int Seconds = 10;
    int Repeat = 3;
    std::vector<int> Threads;
    std::string Work = "bench-work";
};

// What a child reports through its pipe.
struct TChildResult {
    bool Ok = false;
    double Seconds = 0;
    char Error[512] = {};
};

struct TMeasure {
    bool Ok = false;
    double Seconds = 0;
    long PeakKiB = 0;
    uintmax_t OutputBytes = 0;
    std::string Error;
};

using TConvert =
    std::function<bool(const std::vector<std::string>&, const std::vector<std::string>&,
                       const TBenchTarget&, int, std::string&)>;

std::vector<int> DefaultThreads()
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> counts;
    for (int n : {1, 2, 4, cores})
        if (n <= cores && std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    return counts;
}

bool ParseArguments(int argc, char** argv, TSettings& ASettings)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (name == "--clips")
            ASettings.Clips = std::atoi(value.c_str());
        else if (name == "--seconds")
            ASettings.Seconds = std::atoi(value.c_str());
        else if (name == "--repeat")
            ASettings.Repeat = std::atoi(value.c_str());
        else if (name == "--work")
            ASettings.Work = value;
        else if (name == "--threads") {
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                if (std::atoi(item.c_str()) > 0)
                    ASettings.Threads.push_back(std::atoi(item.c_str()));
        } else
            return false;
    }
    if (ASettings.Threads.empty())
        ASettings.Threads = DefaultThreads();
    return ASettings.Clips > 0 && ASettings.Seconds > 0 && ASettings.Repeat > 0;
}

// Runs AConvert in a child process and measures it there.
TMeasure MeasureInChild(const TConvert& AConvert, const std::vector<std::string>& AInputs,
                        const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                        int AThreads, bool AWithEngine)
{
    TMeasure measure;
    int fds[2];
    if (pipe(fds) != 0) {
        measure.Error = "pipe failed";
        return measure;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        TChildResult result;
        try {
            std::string error;
            if (AWithEngine && !PrepareComponent(error))
                throw std::runtime_error(error);
            const auto start = std::chrono::steady_clock::now();
            result.Ok = AConvert(AInputs, AOutputs, ATarget, AThreads, error);
            result.Seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::snprintf(result.Error, sizeof result.Error, "%s", error.c_str());
        } catch (const std::exception& e) {
            std::snprintf(result.Error, sizeof result.Error, "%s", e.what());
        }
        // The engine is left as it is: the process ends here.
        (void)!write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    TChildResult result;
    const bool read_all = pid > 0 && read(fds[0], &result, sizeof result) == sizeof result;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0)
        wait4(pid, &status, 0, &usage);
    if (!read_all) {
        measure.Error = "the measuring process ended without a result";
        return measure;
    }
    measure.Ok = result.Ok;
    measure.Seconds = result.Seconds;
    measure.Error = result.Error;
    measure.PeakKiB = usage.ru_maxrss;
    for (const std::string& path : AOutputs) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec)
            measure.OutputBytes += size;
    }
    return measure;
}

// Keeps the shorter run; a failure wins over any success.
void KeepBest(TMeasure& ABest, const TMeasure& AMeasure, bool AFirst)
{
    if (AFirst || (ABest.Ok && (!AMeasure.Ok || AMeasure.Seconds < ABest.Seconds)))
        ABest = AMeasure;
}

// A fresh folder for one kind of output, and the file names in it.
std::vector<std::string> OutputPaths(const std::string& AFolder, int ACount,
                                     const TBenchTarget& ATarget)
{
    std::filesystem::remove_all(AFolder);
    std::filesystem::create_directories(AFolder);
    std::vector<std::string> paths;
    for (int i = 0; i < ACount; ++i)
        paths.push_back(AFolder + "/out" + std::to_string(i) + ATarget.Extension);
    return paths;
}

// Measures the component and the reference in turn, keeping the best of each.
void MeasurePair(const TSettings& ASettings, const std::vector<std::string>& AInputs,
                 const TBenchTarget& ATarget, int AThreads, TMeasure& AOurs, TMeasure& AReference)
{
    const std::string base = ASettings.Work + "/out/" + (ATarget.Extension + 1);
    const std::vector<std::string> ours =
        OutputPaths(base + "/component", ASettings.Clips, ATarget);
    const std::vector<std::string> reference =
        OutputPaths(base + "/reference", ASettings.Clips, ATarget);
    for (int r = 0; r < ASettings.Repeat; ++r) {
        const bool first = r == 0;
        KeepBest(AOurs,
                 MeasureInChild(ConvertWithComponent, AInputs, ours, ATarget, AThreads, true),
                 first);
        KeepBest(AReference,
                 MeasureInChild(ConvertWithReference, AInputs, reference, ATarget, AThreads, false),
                 first);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [--clips N] [--seconds S] [--threads 1,2,4,...] [--repeat R]"
                     " [--work DIR]\n",
                     argv[0]);
        return 2;
    }
    // The encoders' statistics would drown the table.
    av_log_set_level(AV_LOG_ERROR);
    std::printf("Best of %d runs each.\n", settings.Repeat);
    std::printf("Making %d clips of %d s (%dx%d, %d fps, H.264 + AAC) in %s\n", settings.Clips,
                settings.Seconds, BenchWidth, BenchHeight, BenchFrameRate, settings.Work.c_str());
    std::vector<std::string> inputs;
    try {
        inputs = MakeBenchClips(settings.Work + "/clips", settings.Clips, settings.Seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the clips: %s\n", e.what());
        return 1;
    }
    const double mediaSeconds = double(settings.Clips) * settings.Seconds;
    const double frames = mediaSeconds * BenchFrameRate;

    bool allOk = true;
    for (const TBenchTarget& target : BenchTargets) {
        std::printf("\n%s (video %lld b/s, audio %lld b/s)\n", target.Name,
                    static_cast<long long>(target.VideoBitrate),
                    static_cast<long long>(target.AudioBitrate));
        std::printf("%7s | %9s %8s %8s %9s %10s %7s | %9s %9s %10s %7s | %6s\n", "threads",
                    "wall s", "fps", "x real", "peak MiB", "out KiB", "scaling", "ref wall",
                    "ref MiB", "ref KiB", "scaling", "ratio");
        double oneThreadSeconds = 0;
        double refOneThreadSeconds = 0;
        for (int threads : settings.Threads) {
            TMeasure ours, ref;
            MeasurePair(settings, inputs, target, threads, ours, ref);
            if (!ours.Ok || !ref.Ok) {
                allOk = false;
                const std::string error = !ours.Ok ? ours.Error : "reference: " + ref.Error;
                std::printf("%7d | failed: %s\n", threads, error.c_str());
                continue;
            }
            const double fps = frames / ours.Seconds;
            if (threads == 1) {
                oneThreadSeconds = ours.Seconds;
                refOneThreadSeconds = ref.Seconds;
            }
            // Throughput against the one-thread run, per thread (1.00: linear).
            const auto scaling = [threads](double AOneThread, double ASeconds) {
                return AOneThread > 0 ? AOneThread / (ASeconds * threads) : 0.0;
            };
            std::printf(
                "%7d | %9.2f %8.1f %8.2f %9.1f %10ju %7.2f | %9.2f %9.1f %10ju %7.2f | %6.3f\n",
                threads, ours.Seconds, fps, mediaSeconds / ours.Seconds, ours.PeakKiB / 1024.0,
                ours.OutputBytes / 1024, scaling(oneThreadSeconds, ours.Seconds), ref.Seconds,
                ref.PeakKiB / 1024.0, ref.OutputBytes / 1024,
                scaling(refOneThreadSeconds, ref.Seconds), ours.Seconds / ref.Seconds);
            std::fflush(stdout);
        }
    }
    std::printf("\nratio: our wall time / the reference loop's wall time (below 1: faster).\n"
                "scaling: throughput / (one-thread throughput x threads).\n");
    return allOk ? 0 : 1;
}
