/*
 * Prepares tasks on worker threads ahead of the caller, one result per file index. Each worker
 * takes the next index that lies within Ahead of the caller's position. It checks that the file is
 * a regular file, optionally probes it, and makes its task through the component's MakeTask. When
 * the settings name an output for that index and the component does not check other tasks, it also
 * opens that output. Results and their ready flags are kept under FLock. The caller advances with
 * MoveTo or Take. AddTask and SetOutputFile take a prepared result only when MadeAs or
 * OutputMadeAs confirm it was made under the same file, record and settings. Cancel stops the
 * workers, and the destructor cancels and waits for them.
 */
#include "engine/component/TaskPreparation.h"

#include <algorithm>
#include <thread>

#include "engine/component/ConversionMemory.h"
#include "platform/InputFileCheck.h"

// The record is compared after filling an empty FileName the way AddTask fills it, so a record
// left without a name still matches. A null record matches only a task that was made without one.
bool TPreparedFile::MadeAs(const std::string& AFileName, const TInputOptions* AOptions,
                           const TCustomFFmpegVCL& AComponent) const
{
    if (!Made || AFileName != FileName || AComponent.CustomMaxFiles() != MaxFiles ||
        AComponent.Verbose() != Verbose)
        return false;
    // A task with its output set is taken only where SetOutputFile takes
    // that output too, without looking at the other tasks.
    if (Output && AComponent.CheckOtherTasks())
        return false;
    if (!AOptions || !Options)
        return !AOptions && !Options;
    TInputOptions given = *AOptions;
    if (given.FileName.empty())
        given.FileName = AFileName;
    return given == *Options;
}

bool TPreparedFile::OutputMadeAs(const TFFmpeg& ATask, const std::string& AFileName,
                                 const TOutputOptions* AOptions) const
{
    // The output must have been opened on this very task object, so a prepared output is never
    // applied to another task in the list.
    if (!Output || OutputTask != &ATask || !AOptions || AFileName != Output->FileName)
        return false;
    TOutputOptions given = *AOptions;
    if (given.FileName.empty())
        given.FileName = AFileName;
    return given == Output->Options;
}

namespace {

// Files a worker makes at least, unless the conversion takes its memory over.
constexpr size_t FilesPerWorker = 8;

}  // namespace

// Example: with 8 hardware threads, cores is 7; for 100 files and 2 conversion threads, wanted is
// max(2, 100/8=12) = 12, giving min(7, 12, 100) = 7 workers. For 3 files and 1 thread the result
// is 1. When hardware_concurrency reports 0, cores is max(2, 0) - 1 = 1.
int TTaskPreparation::WorkersFor(size_t AFiles, int AConvertThreads)
{
    // The caller takes each file over as it comes: one core stays its own.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency()) - 1;
    const size_t wanted =
        std::max(static_cast<size_t>(std::max(1, AConvertThreads)), AFiles / FilesPerWorker);
    return static_cast<int>(std::min({cores, wanted, std::max<size_t>(AFiles, 1)}));
}

TTaskPreparation::TSettings TTaskPreparation::ForWorkers(int AThreads, bool AProbe,
                                                         std::function<void()> AOnReady)
{
    TSettings settings;
    settings.Threads = AThreads;
    // Each worker may run up to two files ahead of the caller's position, so the window is twice
    // the thread count.
    settings.Ahead = 2 * AThreads;
    settings.Probe = AProbe;
    settings.Options.emplace();
    InitInputOptions(*settings.Options);
    settings.OnReady = std::move(AOnReady);
    return settings;
}

TTaskPreparation::TTaskPreparation(TCustomFFmpegVCL& AComponent,
                                   std::vector<std::string> AFileNames, TSettings ASettings)
    : FComponent(AComponent), FFileNames(std::move(AFileNames)), FSettings(std::move(ASettings)),
      FFiles(FFileNames.size()), FReady(FFileNames.size(), false)
{
    // What a probe frees stays with its worker for the next file, rather
    // than being given back and faulted in again.
    KeepFreedMemoryForTasks();
    // With no file names no worker starts, and a non-positive thread count still gives one worker.
    const size_t workers =
        std::min(FFileNames.size(), static_cast<size_t>(std::max(1, FSettings.Threads)));
    for (size_t i = 0; i < workers; ++i) {
        FWorkers.push_back(std::make_unique<TThread>([this](TThread&) { Run(); }));
        FWorkers.back()->Resume();
    }
}

TTaskPreparation::~TTaskPreparation()
{
    Cancel();
    for (auto& worker : FWorkers)
        worker->WaitFor();
}

bool TTaskPreparation::Ready(size_t AIndex) const
{
    std::lock_guard lock(FLock);
    return AIndex < FReady.size() && FReady[AIndex];
}

// The position only moves forward, so a smaller index never pulls the window back. Waking the
// workers lets them take the indices the new position brings into range.
void TTaskPreparation::MoveTo(size_t AIndex)
{
    {
        std::lock_guard lock(FLock);
        FPosition = std::max(FPosition, AIndex);
    }
    FWake.notify_all();
}

TPreparedFile& TTaskPreparation::Take(size_t AIndex)
{
    // The position is moved before the lookup, so workers skip files before AIndex and stop
    // waiting on the window.
    MoveTo(AIndex);
    std::lock_guard lock(FLock);
    return FFiles.at(AIndex);
}

void TTaskPreparation::Cancel()
{
    {
        std::lock_guard lock(FLock);
        FCancelled = true;
    }
    FStopReads = true;
    FWake.notify_all();
}

bool TTaskPreparation::Cancelled() const
{
    std::lock_guard lock(FLock);
    return FCancelled;
}

void TTaskPreparation::Run()
{
    const size_t ahead = static_cast<size_t>(std::max(1, FSettings.Ahead));
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock lock(FLock);
            // Example: with position 0 and ahead 4, indices 0 to 4 are taken at once, and a worker
            // waits at index 5 until MoveTo(1). Reaching the end of the list or cancelling also
            // ends the wait, so a worker exits.
            FWake.wait(lock, [&] {
                return FCancelled || FNext >= FFileNames.size() || FNext <= FPosition + ahead;
            });
            if (FCancelled || FNext >= FFileNames.size())
                return;
            index = FNext++;
            // A file the caller has passed is not wanted any more.
            if (index < FPosition)
                continue;
        }
        TPreparedFile file = Prepare(index);
        {
            std::lock_guard lock(FLock);
            FFiles[index] = std::move(file);
            FReady[index] = true;
        }
        // OnReady is called outside the lock, once for every prepared file.
        if (FSettings.OnReady)
            FSettings.OnReady();
    }
}

TPreparedFile TTaskPreparation::Prepare(size_t AIndex) const
{
    const std::string& fileName = FFileNames[AIndex];
    TPreparedFile file;
    file.FileName = fileName;
    file.Regular = IsRegularFile(fileName);
    // A file that is not regular is returned with only its name and Regular set, and it gets no
    // task.
    if (!file.Regular)
        return file;
    if (FSettings.Probe) {
        file.Probe = std::make_unique<TAVProbe>();
        // The stop flag lets Cancel interrupt a long probe read, and it is cleared again once the
        // load returns.
        file.Probe->SetStopFlag(&FStopReads);
        try {
            file.ProbeOk = file.Probe->LoadFile(fileName);
        } catch (const std::exception&) {
            // The caller's own probe raises it again at the file's turn.
            file.Probe.reset();
            return file;
        }
        file.Probe->SetStopFlag(nullptr);
        if (!file.ProbeOk)
            return file;
    }
    if (Cancelled())
        return file;
    std::optional<TInputOptions> options =
        AIndex < FSettings.FileOptions.size() ? FSettings.FileOptions[AIndex] : FSettings.Options;
    // The settings the task is made with; AddTask takes it only while they hold.
    file.MaxFiles = FComponent.CustomMaxFiles();
    file.Verbose = FComponent.Verbose();
    try {
        file.Task =
            FComponent.MakeTask(fileName, options ? &*options : nullptr, file.Error, &FStopReads);
    } catch (const std::exception&) {
        // What AddTask raises rather than reports: it raises it itself.
        return file;
    }
    // A null task still counts as made, because its failure is stored in Error for AddTask to
    // report. A task whose file limit differs from the one recorded is not taken.
    file.Made = !file.Task || file.Task->MaxFiles() == file.MaxFiles;
    file.Options = std::move(options);
    // The output is opened early only when other tasks are not checked, which mirrors the
    // condition in MadeAs.
    if (file.Task && file.Made && AIndex < FSettings.Outputs.size() &&
        !FComponent.CheckOtherTasks() && !Cancelled()) {
        file.Output = FSettings.Outputs[AIndex];
        file.OutputSet = FComponent.MakeTaskOutput(*file.Task, file.Output->FileName,
                                                   &file.Output->Options, file.OutputError);
        file.OutputTask = file.Task.get();
    }
    return file;
}
