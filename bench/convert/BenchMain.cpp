// Conversion benchmark: converts generated clips through the conversion
// component and through the reference loop at several thread counts and
// prints wall and CPU time, page faults, real-time factor, peak memory and
// the ratios of the two sides; then queues many files at once in the
// component and prints the memory and open descriptors of the queue; then
// converts an unfinished download (a sound followed by a tail of written
// zeros) beside the same sound without its tail.
//
// Usage: convert_bench [--clips N] [--seconds S] [--threads 1,2,4,...]
//                      [--repeat R] [--queue N] [--long S] [--long-hd S]
//                      [--tail MiB] [--work DIR]
//        convert_bench --profile avi|mp4 [--side ours|reference] [--threads N]
//                      [--add-threads N] [--repeat R] [--clips N] [--seconds S]
//                      [--work DIR]
//
// --long and --long-hd give the lengths of the clips converted alone (640x360
// and 1920x1080 to the MP4 target; 0: not converted), with the codecs'
// threads as a lone task has them and on one core, as every codec ran
// before it had threads.
//
// The second form converts to one target at one concurrency (the first
// thread count), R times in this process, and prints each run's figures
// before and during the conversion, for a profiler (valgrind, perf) to run
// it under.
//
// Each measurement runs in a child process of its own, so that its peak
// memory (ru_maxrss) is its own. Each is repeated R times (5 unless given),
// the component and the reference in turn, and the table gives the shortest
// and the median wall time of each, so that the noise of a shared machine
// shows and does not decide.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/convert/BenchTargets.h"
#include "bench/convert/ComponentRun.h"
#include "bench/convert/ProfileRun.h"
#include "bench/convert/QueueRun.h"
#include "bench/convert/ReferenceConverter.h"
#include "bench/support/BenchClips.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/ProcessFigures.h"
#include "engine/transcoder/CodecThreads.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct TSettings {
    int Clips = 8;
    int Seconds = 10;
    int Repeat = 5;
    int Queue = 500;         // files queued at once; 0: no queue case
    int LongSeconds = 60;    // the lone 640x360 clip; 0: none
    int LongHdSeconds = 20;  // the lone 1920x1080 clip; 0: none
    int TailMiB = 1024;      // the download's zeros; 0: no download case
    std::vector<int> Threads;
    std::string Work = "bench-work";
    // The profiling form: the target's extension without its dot, or empty.
    std::string Profile;
    bool Reference = false;
    int AddThreads = -1;  // -1: as many as the window would use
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

// The target the profiling form names, or null.
const TBenchTarget* ProfiledTarget(const TSettings& ASettings)
{
    for (const TBenchTarget& target : BenchTargets)
        if (ASettings.Profile == target.Extension + 1)
            return &target;
    return nullptr;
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
        else if (name == "--long")
            ASettings.LongSeconds = std::atoi(value.c_str());
        else if (name == "--long-hd")
            ASettings.LongHdSeconds = std::atoi(value.c_str());
        else if (name == "--tail")
            ASettings.TailMiB = std::atoi(value.c_str());
        else if (name == "--work")
            ASettings.Work = value;
        else if (name == "--profile")
            ASettings.Profile = value;
        else if (name == "--add-threads")
            ASettings.AddThreads = std::atoi(value.c_str());
        else if (name == "--side" && (value == "ours" || value == "reference"))
            ASettings.Reference = value == "reference";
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
           ASettings.Queue >= 0 && ASettings.LongSeconds >= 0 && ASettings.LongHdSeconds >= 0 &&
           ASettings.TailMiB >= 0 && (ASettings.Profile.empty() || ProfiledTarget(ASettings));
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

// Every run of one side at one thread count, in the order they ran.
struct TRuns {
    std::vector<TMeasure> Items;

    // The first failure, if any.
    const TMeasure* Failure() const
    {
        for (const TMeasure& run : Items)
            if (!run.Ok)
                return &run;
        return nullptr;
    }
    const TMeasure& Best() const
    {
        return *std::min_element(
            Items.begin(), Items.end(),
            [](const TMeasure& a, const TMeasure& b) { return a.Seconds < b.Seconds; });
    }
    // The median over the runs of what AFigure reads from each.
    template <class TFigure>
    double Median(TFigure&& AFigure) const
    {
        std::vector<double> values;
        for (const TMeasure& run : Items)
            values.push_back(static_cast<double>(AFigure(run)));
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
};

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

// Measures the component and the reference in turn, ASettings.Repeat times,
// so that a passing load on the machine weighs on both alike.
void MeasurePair(const TSettings& ASettings, const std::vector<std::string>& AInputs,
                 const TBenchTarget& ATarget, int AThreads, TRuns& AOurs, TRuns& AReference)
{
    const std::string base = ASettings.Work + "/out/" + (ATarget.Extension + 1);
    const std::vector<std::string> ours =
        OutputPaths(base + "/component", ASettings.Clips, ATarget);
    const std::vector<std::string> reference =
        OutputPaths(base + "/reference", ASettings.Clips, ATarget);
    for (int r = 0; r < ASettings.Repeat; ++r) {
        AOurs.Items.push_back(
            MeasureInChild(ConvertWithComponent, AInputs, ours, ATarget, AThreads, true));
        AReference.Items.push_back(
            MeasureInChild(ReferenceRun, AInputs, reference, ATarget, AThreads, false));
    }
}

// AConvert on one core: the threads made afterwards inherit the mask, so
// each codec runs one thread (the library counts the cores it may use).
TConvert OnOneCore(TConvert AConvert)
{
    return [AConvert](const std::vector<std::string>& AInputs,
                      const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                      int AThreads, std::string& AError, double& AAddSeconds) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            AError = "cannot hold the process on one core";
            return false;
        }
        return AConvert(AInputs, AOutputs, ATarget, AThreads, AError, AAddSeconds);
    };
}

// Converts one clip of AWidth x AHeight and ASeconds alone, ours and the
// reference in turn, with the codecs' threads and on one core; prints a row
// for each.
bool PrintOneFileRows(const TSettings& ASettings, int AWidth, int AHeight, int ASeconds)
{
    const TBenchTarget& target = BenchTargets[1];
    const std::string size = std::to_string(AWidth) + "x" + std::to_string(AHeight);
    std::vector<std::string> inputs;
    try {
        inputs = {MadeInChild(
            [&] { return MakeBenchClip(ASettings.Work + "/clips", AWidth, AHeight, ASeconds); })};
    } catch (const std::exception& e) {
        std::printf("%9s | cannot make the clip: %s\n", size.c_str(), e.what());
        return false;
    }
    const std::string base = ASettings.Work + "/out/alone/" + size;
    const std::vector<std::string> ours = OutputPaths(base + "/component", 1, target);
    const std::vector<std::string> reference = OutputPaths(base + "/reference", 1, target);
    const auto wall = [](const TMeasure& m) { return m.Seconds; };
    const auto cpu = [](const TMeasure& m) { return m.CpuSeconds; };
    double oneCore = 0;
    bool ok = true;
    for (const bool pinned : {true, false}) {
        const TConvert component = pinned ? OnOneCore(ConvertWithComponent) : ConvertWithComponent;
        const TConvert loop = pinned ? OnOneCore(ReferenceRun) : ReferenceRun;
        TRuns mine, ref;
        for (int r = 0; r < ASettings.Repeat; ++r) {
            mine.Items.push_back(MeasureInChild(component, inputs, ours, target, 1, true));
            ref.Items.push_back(MeasureInChild(loop, inputs, reference, target, 1, false));
        }
        const char* setting = pinned ? "one core" : "threads";
        if (const TMeasure* failed = mine.Failure() ? mine.Failure() : ref.Failure()) {
            std::printf("%9s %-8s | failed: %s%s\n", size.c_str(), setting,
                        mine.Failure() ? "" : "reference: ", failed->Error.c_str());
            ok = false;
            continue;
        }
        const double medOurs = mine.Median(wall), medRef = ref.Median(wall);
        if (pinned)
            oneCore = medOurs;
        std::printf("%9s %-8s | %6.2f %6.2f %6.2f %6.2f | %6.2f %6.2f %6.2f | %6.3f %7.2f\n",
                    size.c_str(), setting, mine.Best().Seconds, medOurs, mine.Median(cpu),
                    ASeconds / medOurs, ref.Best().Seconds, medRef, ref.Median(cpu),
                    medOurs / medRef, oneCore > 0 ? oneCore / medOurs : 0.0);
        std::fflush(stdout);
    }
    return ok;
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
        inputs = LinkedNames(folder + "/in", clip, ASettings.Queue);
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

// AZeroMiB MiB of written zeros after a copy of ASource, at APath.
void WriteZeroTailed(const std::string& ASource, const std::string& APath, int AZeroMiB)
{
    std::filesystem::copy_file(ASource, APath, std::filesystem::copy_options::overwrite_existing);
    std::ofstream out(APath, std::ios::binary | std::ios::app);
    const std::vector<char> zeros(size_t(1) << 20, 0);
    for (int i = 0; i < AZeroMiB && out; ++i)
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    if (!out)
        throw std::runtime_error("cannot write " + APath);
}

// An unfinished download, a sound followed by written zeros, converted
// beside the same sound without them: both convert the sound, and the zeros
// cost the reading that finds where they begin. Prints a row for each.
bool PrintDownloadRows(const TSettings& ASettings)
{
    const TBenchTarget& target = BenchTargets[0];
    const std::string download = ASettings.Work + "/download.mp3";
    std::string sound;
    try {
        sound = MadeInChild(
            [&] { return MakeBenchSound(ASettings.Work + "/clips", ASettings.Seconds); });
        WriteZeroTailed(sound, download, ASettings.TailMiB);
    } catch (const std::exception& e) {
        std::printf("cannot make the download: %s\n", e.what());
        return false;
    }
    std::printf("\nDownload: %d s of MP3 sound to %s on 1 thread, %d runs each\n",
                ASettings.Seconds, target.Name, ASettings.Repeat);
    std::printf("%24s | %6s %6s\n", "input", "wall", "med");
    const std::vector<std::string> outputs =
        OutputPaths(ASettings.Work + "/out/download", 1, target);
    const std::string withTail = "+ " + std::to_string(ASettings.TailMiB) + " MiB of zeros";
    bool ok = true;
    for (const auto& [name, input] :
         {std::pair{std::string("the sound alone"), sound}, std::pair{withTail, download}}) {
        TRuns runs;
        for (int r = 0; r < ASettings.Repeat; ++r)
            runs.Items.push_back(
                MeasureInChild(ConvertWithComponent, {input}, outputs, target, 1, true));
        if (const TMeasure* failed = runs.Failure()) {
            std::printf("%24s | failed: %s\n", name.c_str(), failed->Error.c_str());
            ok = false;
            continue;
        }
        std::printf("%24s | %6.2f %6.2f\n", name.c_str(), runs.Best().Seconds,
                    runs.Median([](const TMeasure& m) { return m.Seconds; }));
        std::fflush(stdout);
    }
    std::filesystem::remove(download);
    std::printf("\nwall: the shortest run, from adding the file to the queue's end; med: the"
                " median run.\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [--clips N] [--seconds S] [--threads 1,2,4,...] [--repeat R]"
                     " [--queue N] [--tail MiB] [--work DIR]\n"
                     "       %s --profile avi|mp4 [--side ours|reference] [--threads N]"
                     " [--add-threads N] [--repeat R] [--clips N] [--seconds S] [--work DIR]\n",
                     argv[0], argv[0]);
        return 2;
    }
    // The encoders' statistics would drown the table.
    av_log_set_level(AV_LOG_ERROR);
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
    if (!settings.Profile.empty()) {
        TProfileSettings profile{
            ProfiledTarget(settings), settings.Threads.front(), settings.Repeat, settings.Reference,
            settings.AddThreads >= 0
                ? settings.AddThreads
                : TTaskPreparation::WorkersFor(inputs.size(), settings.Threads.front())};
        return ProfileConversion(profile, inputs, settings.Work) ? 0 : 1;
    }
    const double mediaSeconds = double(settings.Clips) * settings.Seconds;

    bool allOk = true;
    for (const TBenchTarget& target : BenchTargets) {
        std::printf("\n%s (video %lld b/s, audio %lld b/s)\n", target.Name,
                    static_cast<long long>(target.VideoBitrate),
                    static_cast<long long>(target.AudioBitrate));
        std::printf("%7s | %6s %6s %6s %6s %6s %6s %8s %6s %8s | %6s %6s %6s %6s %8s %6s %8s | "
                    "%6s %6s %6s %6s %6s\n",
                    "threads", "wall", "med", "add", "cpu", "flt k", "x real", "peak MiB", "+MiB",
                    "out KiB", "wall", "med", "cpu", "flt k", "peak MiB", "+MiB", "out KiB",
                    "ratio", "med", "start", "cpu", "+MiB");
        for (int threads : settings.Threads) {
            TRuns ours, ref;
            MeasurePair(settings, inputs, target, threads, ours, ref);
            if (const TMeasure* failed = ours.Failure() ? ours.Failure() : ref.Failure()) {
                allOk = false;
                std::printf("%7d | failed: %s%s\n", threads,
                            ours.Failure() ? "" : "reference: ", failed->Error.c_str());
                continue;
            }
            const auto wall = [](const TMeasure& m) { return m.Seconds; };
            const auto cpu = [](const TMeasure& m) { return m.CpuSeconds; };
            const auto faults = [](const TMeasure& m) { return m.Faults / 1000.0; };
            const auto peak = [](const TMeasure& m) { return m.PeakKiB / 1024.0; };
            const auto added = [](const TMeasure& m) { return (m.PeakKiB - m.BaseKiB) / 1024.0; };
            const auto fromStart = [](const TMeasure& m) { return m.Seconds - m.AddSeconds; };
            const auto add = [](const TMeasure& m) { return m.AddSeconds; };
            const double medOurs = ours.Median(wall), medRef = ref.Median(wall);
            const double refAdded = ref.Median(added);
            std::printf("%7d | %6.2f %6.2f %6.3f %6.2f %6.1f %6.2f %8.1f %6.1f %8ju | %6.2f %6.2f "
                        "%6.2f %6.1f %8.1f %6.1f %8ju | %6.3f %6.3f %6.3f %6.3f %6.3f\n",
                        threads, ours.Best().Seconds, medOurs, ours.Median(add), ours.Median(cpu),
                        ours.Median(faults), mediaSeconds / medOurs, ours.Median(peak),
                        ours.Median(added), ours.Items.back().OutputBytes / 1024,
                        ref.Best().Seconds, medRef, ref.Median(cpu), ref.Median(faults),
                        ref.Median(peak), refAdded, ref.Items.back().OutputBytes / 1024,
                        ours.Best().Seconds / ref.Best().Seconds, medOurs / medRef,
                        ours.Median(fromStart) / medRef, ours.Median(cpu) / ref.Median(cpu),
                        refAdded > 0 ? ours.Median(added) / refAdded : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("\nOurs, then the reference loop's (%d runs each, the two in turn):\n"
                "wall: the shortest run, from the first file added to the queue's end; med: the"
                " median\nrun; add: of it, adding the files (the tasks made ahead on as many"
                " workers as the\nwindow would use), which the reference does on its workers as"
                " it opens them.\n"
                "cpu: user and system time of the run; flt k: its minor page faults, in"
                " thousands;\nx real: media seconds per median second.\n"
                "peak MiB: the process's peak resident memory; +MiB: what the conversion adds"
                " to it once\nthe libraries are loaded (ours load the component's whole set,"
                " the reference links what\nit uses). Figures other than wall: medians.\n"
                "ratio: our shortest wall time / the reference's; med: the same of the medians;"
                " start: our\nmedian without add / the reference's median; cpu: our median cpu"
                " / the reference's;\n+MiB: our median +MiB / the reference's.\n",
                settings.Repeat);

    if (settings.LongSeconds > 0 || settings.LongHdSeconds > 0) {
        std::printf("\nOne file alone to %s (%d runs each, the two in turn)\n",
                    BenchTargets[1].Name, settings.Repeat);
        std::printf("%18s | %6s %6s %6s %6s | %6s %6s %6s | %6s %7s\n", "clip, codecs", "wall",
                    "med", "cpu", "x real", "wall", "med", "cpu", "ratio", "speedup");
        if (settings.LongSeconds > 0)
            allOk =
                PrintOneFileRows(settings, BenchWidth, BenchHeight, settings.LongSeconds) && allOk;
        if (settings.LongHdSeconds > 0)
            allOk = PrintOneFileRows(settings, 1920, 1080, settings.LongHdSeconds) && allOk;
        std::printf("\nOurs, then the reference loop's. threads: each codec with the library's"
                    " own count for\nthe %d cores, as a lone task has it; one core: the process"
                    " held on one core, each codec\non one thread as before. wall: the shortest "
                    "run; med: the median; cpu:"
                    " the median's user and system\ntime; x real: media seconds per median"
                    " second; ratio: our median / the reference's;\nspeedup: our median on one"
                    " core / this row's.\n",
                    MachineCores());
    }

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
    if (settings.TailMiB > 0)
        allOk = PrintDownloadRows(settings) && allOk;
    return allOk ? 0 : 1;
}
