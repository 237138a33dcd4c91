#pragma once
// Files made ready for the conversion component's AddTask on worker threads,
// side by side and ahead of the caller, who adds them one by one in its own
// order: each regular file is probed by a prober of its own (when asked)
// and, when that succeeds, gets its task made as AddTask would make it, and
// its output set as SetOutputFile would set it (when one is given). The
// caller's AddTask and SetOutputFile then only take them over, so they
// return what they would have returned, at the file's turn.
//
// Threads: the workers make the files; every other member is for the one
// caller thread. At most Ahead files past the one the caller is at are made,
// so few probers hold a file open at once.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/component/FFmpegVCL.h"

// The output a file's task is to be given: its name and record.
struct TOutputRequest {
    std::string FileName;
    TOutputOptions Options;
};

// One file as the workers left it.
struct TPreparedFile {
    std::string FileName;
    // Neither probed nor opened otherwise: a FIFO or a device could block.
    bool Regular = false;
    // With probing: the file's own prober after LoadFile, and its result.
    std::unique_ptr<TAVProbe> Probe;
    bool ProbeOk = false;
    // A task was made (or failed to be made, with Error), with these
    // options and settings; false when AddTask is to make it itself.
    bool Made = false;
    std::unique_ptr<TFFmpeg> Task;
    TTaskFailure Error;
    std::optional<TInputOptions> Options;
    int MaxFiles = 0;
    int Verbose = 0;

    // The task made was given this output (with the record completed as
    // SetOutputFile completes it), or failed to be given it (OutputError);
    // OutputTask is that task until SetOutputFile takes the output over.
    std::optional<TOutputRequest> Output;
    bool OutputSet = false;
    TTaskFailure OutputError;
    const TFFmpeg* OutputTask = nullptr;

    // Made for AFileName with what AddTask would use now.
    bool MadeAs(const std::string& AFileName, const TInputOptions* AOptions,
                const TCustomFFmpegVCL& AComponent) const;
    // The output of ATask was set to AFileName with the record AOptions.
    bool OutputMadeAs(const TFFmpeg& ATask, const std::string& AFileName,
                      const TOutputOptions* AOptions) const;
};

class TTaskPreparation {
public:
    struct TSettings {
        int Threads = 1;  // workers (at least one)
        int Ahead = 2;    // files made past the caller's (at least one)
        bool Probe = true;
        // The input options every task is made with (FileName filled in per
        // file when empty); none: as AddTask without a record.
        std::optional<TInputOptions> Options;
        // Per file, when not empty: its own input options, in place of
        // Options, and the output its task is given. Outputs are set only
        // while the component does not check them against other tasks
        // (CheckOtherTasks), which needs the task on the list.
        std::vector<TInputOptions> FileOptions;
        std::vector<TOutputRequest> Outputs;
        // Called on a worker each time a file is ready, to wake the caller.
        std::function<void()> OnReady;
    };
    // AThreads workers, two files ahead of the caller for each, every task
    // made with the default input options, as callers adding several files
    // use them.
    static TSettings ForWorkers(int AThreads, bool AProbe, std::function<void()> AOnReady);

    // Starts making AFileNames, in that order. The component must outlive
    // this object.
    TTaskPreparation(TCustomFFmpegVCL& AComponent, std::vector<std::string> AFileNames,
                     TSettings ASettings);
    TTaskPreparation(const TTaskPreparation&) = delete;
    TTaskPreparation& operator=(const TTaskPreparation&) = delete;
    // Makes no further file, waits for the files being made and frees every
    // task not taken. What the workers kept free stays in their arenas,
    // which the queue threads of a Start that follows take over (the codecs
    // they open reuse it instead of faulting in fresh pages); a caller that
    // goes idle instead gives it back (ReleaseFreedMemory,
    // ConversionMemory.h).
    ~TTaskPreparation();

    // The workers for AFiles files, of which AConvertThreads will convert at
    // once: at most one per core but the caller's, which takes each file
    // over as it comes. A worker's first file costs the memory it
    // is probed in (an allocator arena of the thread's own: a few hundred
    // page faults, the probing of several files), so each worker gets
    // several files, unless the conversion runs that many threads anyway:
    // its threads, started after the workers have ended, take their arenas
    // over.
    static int WorkersFor(size_t AFiles, int AConvertThreads);

    size_t Count() const { return FFileNames.size(); }
    // File AIndex has been made (or left alone).
    bool Ready(size_t AIndex) const;
    // The caller is at file AIndex: files before it are no longer wanted
    // and the files up to AIndex + Ahead may be made.
    void MoveTo(size_t AIndex);
    // File AIndex, once Ready; the caller is at it from then on.
    TPreparedFile& Take(size_t AIndex);
    // No further file is started, and the files being made give up their
    // reads at once (they are made no further).
    void Cancel();

private:
    void Run();
    TPreparedFile Prepare(size_t AIndex) const;
    bool Cancelled() const;

    TCustomFFmpegVCL& FComponent;
    const std::vector<std::string> FFileNames;
    const TSettings FSettings;
    mutable std::mutex FLock;  // guards the fields below
    std::condition_variable FWake;
    std::vector<TPreparedFile> FFiles;
    std::vector<bool> FReady;
    size_t FNext = 0;      // the next file a worker starts
    size_t FPosition = 0;  // the caller's file
    bool FCancelled = false;
    // Set with FCancelled: the reads of the probes and openings under way end.
    std::atomic<bool> FStopReads{false};
    // Last: joined before the fields they use go.
    std::vector<std::unique_ptr<TThread>> FWorkers;
};
