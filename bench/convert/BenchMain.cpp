// Conversion benchmark: converts generated clips through the conversion
// component and through the reference loop at several thread counts and
// prints wall time, frames per second, real-time factor, peak memory and the
// ratio of the two wall times; then queues many files at once in the
// component and prints the memory and open descriptors of the queue.
//
// Usage: convert_bench [--clips N] [--seconds S] [--threads 1,2,4,...]
//                      [--repeat R] [--queue N] [--work DIR]
//
// Each measurement runs in a child process of its own, so that its peak
// memory (ru_maxrss) is its own. Each is repeated R times, the component and
// the reference in turn, and the shortest wall time is kept, so that a
// passing load on the machine weighs less.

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
#include <utility>
#include <vector>

#include "bench/convert/BenchTargets.h"
#include "bench/convert/ChildProcess.h"
#include "bench/convert/ComponentRun.h"
#include "bench/convert/QueueRun.h"
#include "bench/convert/ReferenceConverter.h"
#include "bench/support/BenchClips.h"
#include "bench/support/ProcessFigures.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct TSettings {
    int Clips = 8;
    int Seconds = 10;
    int Repeat = 3;
    int Queue = 500;  // files queued at once; 0: no queue case
    std::vector<int> Threads;
    std::string Work = "bench-work";
};

// What a child reports through its pipe.
struct TChildResult {
    bool Ok = false;
    double Seconds = 0;
    double AddSeconds = 0;  // of Seconds, adding the tasks before the start
    long BaseKiB = 0;       // resident memory once the libraries were loaded
    double CpuSeconds = 0;  // user and system time of the conversion
    long Faults = 0;        // minor page faults of the conversion
    char Error[512] = {};
};

struct TMeasure {
    bool Ok = false;
    double Seconds = 0;
    double AddSeconds = 0;
    long PeakKiB = 0;
    long BaseKiB = 0;
    double CpuSeconds = 0;
    long Faults = 0;
    uintmax_t OutputBytes = 0;
    std::string Error;
};

// The last argument receives the time spent adding the files before the
// conversion starts (the reference has no such step).
using TConvert =
    std::function<bool(const std::vector<std::string>&, const std::vector<std::string>&,
                       const TBenchTarget&, int, std::string&, double&)>;

bool ReferenceRun(const std::vector<std::string>& AInputs, const std::vector<std::string>& AOutputs,
                  const TBenchTarget& ATarget, int AThreads, std::string& AError, double&)
{
    return ConvertWithReference(AInputs, AOutputs, ATarget, AThreads, AError);
}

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
        else if (name == "--queue")
            ASettings.Queue = std::atoi(value.c_str());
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
    return ASettings.Clips > 0 && ASettings.Seconds > 0 && ASettings.Repeat > 0 &&
           ASettings.Queue >= 0;
}

// Makes clips with AMake in a child process first, so that the encoders'
// memory stays out of this process and of the children forked from it to
// measure; then calls it here, where it finds the clips made. Throws
// std::runtime_error when they cannot be made.
template <class TMake>
auto MadeInChild(TMake&& AMake) -> decltype(AMake())
{
    struct TMade {
        bool Ok = false;
        char Error[512] = {};
    } made;
    rusage usage{};
    const bool reported = RunInChild(
        [&] {
            TMade child;
            try {
                AMake();
                child.Ok = true;
            } catch (const std::exception& e) {
                std::snprintf(child.Error, sizeof child.Error, "%s", e.what());
            }
            return child;
        },
        made, usage);
    if (!reported)
        throw std::runtime_error("the process making them ended without a result");
    if (!made.Ok)
        throw std::runtime_error(made.Error);
    return AMake();
}

// Runs AConvert in a child process and measures it there.
TMeasure MeasureInChild(const TConvert& AConvert, const std::vector<std::string>& AInputs,
                        const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                        int AThreads, bool AWithEngine)
{
    TMeasure measure;
    TChildResult result;
    rusage usage{};
    const bool reported = RunInChild(
        [&] {
            TChildResult child;
            try {
                std::string error;
                if (AWithEngine && !PrepareComponent(error))
                    throw std::runtime_error(error);
                child.BaseKiB = StatusKiB("VmRSS");
                rusage before{}, after{};
                getrusage(RUSAGE_SELF, &before);
                const auto start = std::chrono::steady_clock::now();
                child.Ok = AConvert(AInputs, AOutputs, ATarget, AThreads, error, child.AddSeconds);
                child.Seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                getrusage(RUSAGE_SELF, &after);
                child.CpuSeconds = CpuSeconds(after) - CpuSeconds(before);
                child.Faults = after.ru_minflt - before.ru_minflt;
                std::snprintf(child.Error, sizeof child.Error, "%s", error.c_str());
            } catch (const std::exception& e) {
                std::snprintf(child.Error, sizeof child.Error, "%s", e.what());
            }
            return child;
        },
        result, usage);
    if (!reported) {
        measure.Error = "the measuring process ended without a result";
        return measure;
    }
    measure.Ok = result.Ok;
    measure.Seconds = result.Seconds;
    measure.AddSeconds = result.AddSeconds;
    measure.Error = result.Error;
    measure.PeakKiB = usage.ru_maxrss;
    measure.BaseKiB = result.BaseKiB;
    measure.CpuSeconds = result.CpuSeconds;
    measure.Faults = result.Faults;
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
                 MeasureInChild(ReferenceRun, AInputs, reference, ATarget, AThreads, false), first);
    }
}

// The clip under ACount names in AFolder (hard links, or copies where the
// file system has none).
std::vector<std::string> QueueNames(const std::string& AFolder, const std::string& AClip,
                                    int ACount)
{
    std::filesystem::create_directories(AFolder);
    std::vector<std::string> names;
    for (int i = 0; i < ACount; ++i) {
        const std::string name = AFolder + "/in" + std::to_string(i) + ".mp4";
        if (!std::filesystem::exists(name)) {
            std::error_code ec;
            std::filesystem::create_hard_link(AClip, name, ec);
            if (ec)
                std::filesystem::copy_file(AClip, name);
        }
        names.push_back(name);
    }
    return names;
}

// Queues ASettings.Queue files of one picture size at once and prints a row.
bool PrintQueueRow(const TSettings& ASettings, const TBenchTarget& ATarget, int AThreads,
                   int AWidth, int AHeight)
{
    const std::string size = std::to_string(AWidth) + "x" + std::to_string(AHeight);
    const std::string folder = ASettings.Work + "/queue/" + size;
    std::vector<std::string> inputs;
    try {
        const std::string clip = MadeInChild(
            [&] { return MakeBenchClip(ASettings.Work + "/clips", AWidth, AHeight, 1); });
        inputs = QueueNames(folder + "/in", clip, ASettings.Queue);
    } catch (const std::exception& e) {
        std::printf("%9s | cannot make the clips: %s\n", size.c_str(), e.what());
        return false;
    }
    const std::vector<std::string> outputs = OutputPaths(folder + "/out", ASettings.Queue, ATarget);
    TQueueFigures figures;
    rusage usage{};
    if (!RunInChild([&] { return QueueInComponent(inputs, outputs, ATarget, AThreads); }, figures,
                    usage)) {
        std::printf("%9s | failed: the measuring process ended without a result\n", size.c_str());
        return false;
    }
    if (!figures.Ok) {
        std::printf("%9s | failed: %s\n", size.c_str(), figures.Error);
        return false;
    }
    const int later = std::max(1, ASettings.Queue - 1);
    std::printf("%9s | %10.1f %10.1f %12.1f %10d | %9.1f %9d | %8.2f\n", size.c_str(),
                figures.FirstKiB / 1024.0, figures.QueuedKiB / 1024.0,
                double(figures.QueuedKiB - figures.FirstKiB) / later,
                figures.QueuedFds - figures.FirstFds, figures.PeakKiB / 1024.0, figures.PeakFds,
                figures.Seconds);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [--clips N] [--seconds S] [--threads 1,2,4,...] [--repeat R]"
                     " [--queue N] [--work DIR]\n",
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
        inputs = MadeInChild([&] {
            return MakeBenchClips(settings.Work + "/clips", settings.Clips, settings.Seconds);
        });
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
        std::printf("%7s | %7s %6s %6s %6s %7s %7s %8s %7s %8s %7s | %8s %7s %6s %8s %7s %8s "
                    "%7s | %6s %6s %6s %6s\n",
                    "threads", "wall s", "add s", "cpu s", "flt k", "fps", "x real", "peak MiB",
                    "+MiB", "out KiB", "scaling", "ref wall", "ref cpu", "flt k", "ref MiB",
                    "ref +MiB", "ref KiB", "scaling", "ratio", "start", "cpu", "+MiB");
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
            const double added = (ours.PeakKiB - ours.BaseKiB) / 1024.0;
            const double refAdded = (ref.PeakKiB - ref.BaseKiB) / 1024.0;
            std::printf("%7d | %7.2f %6.3f %6.2f %6.1f %7.1f %7.2f %8.1f %7.1f %8ju %7.2f | %8.2f "
                        "%7.2f %6.1f %8.1f %8.1f %8ju %7.2f | %6.3f %6.3f %6.3f %6.3f\n",
                        threads, ours.Seconds, ours.AddSeconds, ours.CpuSeconds,
                        ours.Faults / 1000.0, fps, mediaSeconds / ours.Seconds,
                        ours.PeakKiB / 1024.0, added, ours.OutputBytes / 1024,
                        scaling(oneThreadSeconds, ours.Seconds), ref.Seconds, ref.CpuSeconds,
                        ref.Faults / 1000.0, ref.PeakKiB / 1024.0, refAdded, ref.OutputBytes / 1024,
                        scaling(refOneThreadSeconds, ref.Seconds), ours.Seconds / ref.Seconds,
                        (ours.Seconds - ours.AddSeconds) / ref.Seconds,
                        ref.CpuSeconds > 0 ? ours.CpuSeconds / ref.CpuSeconds : 0.0,
                        refAdded > 0 ? added / refAdded : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("\nwall s: from the first file added to the queue's end; add s: of it, adding the"
                " files\n(each probed on the main thread, before the start), which the reference"
                " does on its\nworkers as it opens them.\n"
                "ratio: our wall time / the reference loop's wall time (below 1: faster); start:"
                " the same\nwithout add s, from the start to the queue's end; cpu: our cpu s /"
                " the reference's.\n"
                "cpu s: user and system time of the run; flt k: its minor page faults, in"
                " thousands.\n"
                "peak MiB: the process's peak resident memory; +MiB: what the conversion adds"
                " to it once\nthe libraries are loaded (ours load the component's whole set,"
                " the reference links what\nit uses); the last column is our +MiB / the"
                " reference's.\n"
                "scaling: throughput / (one-thread throughput x threads).\n");

    if (settings.Queue > 0) {
        const TBenchTarget& target = BenchTargets[0];
        const int threads = DefaultThreads().back();
        std::printf("\nQueue: %d files of 1 s (one clip under %d names) to %s on %d threads\n",
                    settings.Queue, settings.Queue, target.Name, threads);
        std::printf("%9s | %10s %10s %12s %10s | %9s %9s | %8s\n", "picture", "first MiB",
                    "queued MiB", "KiB per task", "fds held", "peak MiB", "peak fds", "wall s");
        for (const auto& [width, height] : {std::pair{640, 360}, std::pair{1920, 1080}})
            allOk = PrintQueueRow(settings, target, threads, width, height) && allOk;
        std::printf("\nfirst: resident memory with one task queued; queued: with all of them,"
                    " before the start;\nKiB per task and fds held: what each further queued"
                    " task adds; peak: until the queue's end.\n");
    }
    return allOk ? 0 : 1;
}
