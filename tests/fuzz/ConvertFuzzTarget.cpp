// libFuzzer target: one input file converted by the conversion component, as
// the main window runs it, through one entry of each container family of the
// catalogue, each with its encoders on a small picture. Every conversion is
// held to caps that belong to the target: after a time the component's own
// stop ends it, and the engine's output size limit ends its output. A run
// that goes on past them (a stop that does not return within its bound, no
// end after the stop, an output far past its limit) aborts with a message,
// which the fuzzer reports as it does a crash.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueView.h"
#include "catalogue/EncoderSettings.h"
#include "catalogue/OutputFromParameters.h"
#include "engine/component/FFmpegVCL.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"
#include "tests/engine/support/OpenFiles.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RunQueueWait.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// The entries, one per container family: AVI, 3GP (the MP4 and MOV muxer),
// Matroska, MPEG program stream, FLV, ASF, RealMedia, and MP3 for sound alone.
constexpr int EntryKeys[] = {100, 109, 105, 106, 1200, 110, 114, 200};

// A conversion longer than this is stopped, which is no fault: the inputs
// are short, and one converts in a tenth of this.
constexpr auto TimeCap = std::chrono::milliseconds(500);
// The output size limit the engine is given, and how far past it an output
// may end: the engine looks at the limit between the packets it reads, and
// one packet may make much.
constexpr int64_t SizeLimit = 4 << 20;
constexpr int64_t SizeCap = 8 * SizeLimit;
// Stop(True) returns within 1 s on any input; the sanitizers get more here.
// A stop past this counts only on a machine that did not starve the
// program's threads meanwhile, as in the tests held to real time.
constexpr double StopBoundSeconds = 2;
// The output's length, a bound on the work of one conversion.
constexpr int64_t OutputMicroseconds = 2'000'000;

[[noreturn]] void Finding(const std::string& AEntry, const std::string& AText)
{
    std::fprintf(stderr, "==convert_fuzzer== %s: %s\n", AEntry.c_str(), AText.c_str());
    std::abort();
}

struct TEntry {
    std::string Output;  // file name in the work folder
    TOutputOptions Options;
};

const TSettingsRow& SettingsRow(int AKey)
{
    const TSettingsRow* row = MainCatalogue().FindSettingsRow(AKey);
    if (!row)
        row = HiddenCatalogue().FindSettingsRow(AKey);
    if (!row)
        Finding(std::to_string(AKey), "no such catalogue entry");
    return *row;
}

// The entry's output record as the window makes it for an added file, on a
// small picture, short and with the size limit.
TEntry EntryOf(int AKey)
{
    const TSettingsRow& row = SettingsRow(AKey);
    TWorkingParameters params;
    ApplySettingsRow(row, params);
    TEntry entry{"out" + std::to_string(AKey) + std::string(row.OutputExt),
                 OutputOptionsFromParameters(params)};
    TOutputOptions& options = entry.Options;
    options.FrameSize = "160*120";
    options.TimeLength = OutputMicroseconds;
    options.ExtOptions = "fs=" + std::to_string(SizeLimit);
    return entry;
}

std::string WorkFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/morvik-convert-fuzz-" +
           std::to_string(getpid());
}

struct TFuzzState {
    std::string Folder;
    std::string Input;
    std::vector<std::pair<std::string, TEntry>> Entries;  // with their names for findings
    TFFmpegVCL Component;
    std::atomic<bool> Ended{false};
};

TFuzzState* State = nullptr;

// Waits, running the main thread's queue, until ADone holds or AFor has passed.
template <class TDone>
bool WaitFor(TDone ADone, TClock::duration AFor)
{
    return MainThread::WaitDraining(ADone,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(AFor));
}

// Converts the input through AEntry within the caps; false when the
// component does not take the input at all.
bool Convert(const std::string& AName, TEntry AEntry)
{
    TFFmpegVCL& component = State->Component;
    const std::string output = State->Folder + "/" + AEntry.Output;
    const int task = component.AddTask(State->Input);
    if (task < 0)
        return false;
    if (!component.SetOutputFile(task, output, &AEntry.Options)) {
        component.ClearTasks();
        return true;
    }
    State->Ended = false;
    component.Start(1);
    const auto capped = [&] {
        return State->Ended || LargestOpenFileIn(State->Folder) > uintmax_t(SizeCap);
    };
    if (!WaitFor(capped, TimeCap) || !State->Ended) {
        TRunQueueWait waits;
        waits.LongestSinceLast();
        const auto start = TClock::now();
        component.Stop(true);
        TStarvation starvation;
        starvation.Watched = std::chrono::duration<double>(TClock::now() - start).count();
        starvation.LongestWait = waits.LongestSinceLast();
        if (starvation.Watched > StopBoundSeconds && !starvation.Starved())
            Finding(AName, "Stop(true) took longer than its bound: " + starvation.Text());
        if (!WaitFor([] { return State->Ended.load(); }, std::chrono::seconds(10)))
            Finding(AName, "the conversion did not end after its stop");
    }
    component.ClearTasks();
    std::error_code ec;
    const auto size = fs::file_size(output, ec);
    if (!ec && static_cast<int64_t>(size) > SizeCap)
        Finding(AName, "the output grew to " + std::to_string(size) + " bytes, past its cap of " +
                           std::to_string(SizeCap));
    fs::remove(output, ec);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MainThread::SetMainThread();
    EngineStartup();
    GetFFLogger().SetLogLevel(llQuiet);
    State = new TFuzzState;  // lives as long as the process
    State->Folder = WorkFolder();
    // Beside the outputs' folder, so that its size is not taken for theirs.
    State->Input = State->Folder + "-input";
    for (const int key : EntryKeys)
        State->Entries.emplace_back("entry " + std::to_string(key), EntryOf(key));
    fs::create_directories(State->Folder);
    if (!State->Component.LoadAVLib("")) {
        std::fprintf(stderr, "%s\n", State->Component.LastErrMsg().c_str());
        std::abort();
    }
    State->Component.SetOnTerminate([](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
        if (AInfo.TaskIndex == -1)
            State->Ended = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    {
        std::ofstream file(State->Input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
    }
    for (const auto& [name, entry] : State->Entries)
        if (!Convert(name, entry))
            break;
    return 0;
}
