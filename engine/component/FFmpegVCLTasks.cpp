// The component's task list operations: adding tasks, their inputs and
// outputs, removing, exchanging and clearing them.

#include "engine/component/FFmpegVCL.h"

#include <optional>

#include "engine/common/ErrorCodes.h"
#include "engine/component/TaskPreparation.h"
#include "platform/Format.h"
#include "platform/InputFileCheck.h"
#include "platform/Paths.h"

// Sets one post-hook bit for each preview switch that is on. For example, both switches on give
// phPreview|phBitmap, and neither gives 0.
TPostHooks TCustomFFmpegVCL::TaskPostHooks() const
{
    return (FPreview ? PostHookBit(phPreview) : 0) | (FPreviewBitmap ? PostHookBit(phBitmap) : 0);
}

// The new input takes slot nb_input_files(), which is counted before opening, so a task with one
// input stores the second input's record at index 1. A record gets an empty FileName filled in, is
// stored and applied, and then the file is opened. On failure the slot is reset and the task's
// last error is copied into AError.
bool TCustomFFmpegVCL::OpenInput(TFFmpeg& ATask, const std::string& AFileName,
                                 PInputOptions AOptions, TTaskFailure& AError)
{
    const int index = ATask.nb_input_files();
    if (AOptions) {
        if (AOptions->FileName.empty())
            AOptions->FileName = AFileName;
        ATask.SetInputOptions(index, *AOptions);
        ApplyInputOptions(ATask, *AOptions);
    } else {
        ATask.ResetInputOptions(index);
    }
    if (ATask.OpenTaskInput(AFileName))
        return true;
    // The slot is reset so that a failed opening leaves no record behind for that index.
    ATask.ResetInputOptions(index);
    AError = {ATask.LastErrMsg(), ATask.LastErrCode()};
    return false;
}

// Makes a task with the component's current settings and opens its first input. It returns null
// with AError filled when the opening fails or throws.
std::unique_ptr<TFFmpeg> TCustomFFmpegVCL::MakeTask(const std::string& AFileName,
                                                    PInputOptions AOptions, TTaskFailure& AError,
                                                    const std::atomic<bool>* AStop)
{
    // A file limit outside 1..512 fails here, as an exception.
    std::unique_ptr<TFFmpeg> task = CreateTask(FCustomMaxFiles);
    try {
        task->Reset();
        task->SetVerbose(FVerbose);
        task->SetPostHooksLocked(TaskPostHooks());
        task->OnPreviewBitmap = [this](TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber,
                                       int64_t APTS) {
            DoPreviewBitmap(Sender, ABitmap, AFrameNumber, APTS);
        };
        // The flag may go before the task does.
        task->SetOpeningStop(AStop);
        // The stop flag covers only this opening, and it is cleared as soon as the opening returns
        // normally.
        const bool opened = OpenInput(*task, AFileName, AOptions, AError);
        task->SetOpeningStop(nullptr);
        if (opened)
            return task;
    } catch (const std::exception& e) {
        AError = {e.what(), FailureCode(e)};
    }
    return nullptr;
}

int TCustomFFmpegVCL::AppendTask(std::unique_ptr<TFFmpeg> ATask)
{
    // Every task's progress, end and output check are routed to the component, and then the list
    // takes ownership of the task. The value returned is the index that the list's Add gives.
    ATask->OnProgress = [this](TCustomFFmpeg* Sender, int AFileIndex, int AFrameNumber, int AFPS,
                               float AQuality, float ABitRate, int64_t ACurrentSize,
                               int64_t ACurrentDuration, int64_t ATotalDuration) {
        DoProgress(Sender, AFileIndex, AFrameNumber, AFPS, AQuality, ABitRate, ACurrentSize,
                   ACurrentDuration, ATotalDuration);
    };
    ATask->OnTerminate = [this](TCustomFFmpeg* Sender) { DoTerminate(Sender); };
    // The raw pointer to the task lets OtherTaskRefusal tell the asking task apart from the others
    // while the list owns it.
    ATask->OnCheckOutput = [this, owner = ATask.get()](const std::string& AOutput) {
        return OtherTaskRefusal(*owner, AOutput);
    };
    return FFFmpegList.Add(std::move(ATask));
}

int TCustomFFmpegVCL::AddTask(const std::string& AFileName, PInputOptions AOptions)
{
    CheckWorking("AddTask");
    TTaskFailure error;
    std::unique_ptr<TFFmpeg> task = MakeTask(AFileName, AOptions, error);
    // On failure nothing is added to the list and the error becomes the component's last error.
    if (!task) {
        SetLastError(error);
        return -1;
    }
    return AppendTask(std::move(task));
}

int TCustomFFmpegVCL::AddTask(const std::string& AFileName, PInputOptions AOptions,
                              TPreparedFile* APrepared)
{
    // Falls back to making the task anew when there is no preparation, or when it was made for
    // another file, record or file limit or verbosity.
    if (!APrepared || !APrepared->Made || !APrepared->MadeAs(AFileName, AOptions, *this))
        return AddTask(AFileName, AOptions);
    CheckWorking("AddTask");
    // The caller's record is completed as AddTask completes it.
    if (AOptions && AOptions->FileName.empty())
        AOptions->FileName = AFileName;
    // Made with no task means MakeTask failed during preparation, so its error is reported without
    // another attempt.
    if (!APrepared->Task) {
        SetLastError(APrepared->Error);
        return -1;
    }
    std::unique_ptr<TFFmpeg> task = std::move(APrepared->Task);
    // Clearing Made stops the same preparation from being taken twice, so a later call falls back
    // to the plain AddTask.
    APrepared->Made = false;
    // The preview may have been switched since the task was made.
    task->SetPostHooksLocked(TaskPostHooks());
    return AppendTask(std::move(task));
}

int TCustomFFmpegVCL::AddTask(const std::string& AFileName, const std::string& AExtOptions)
{
    // Only a timestart line becomes a field of the record, and every other line is kept as text.
    TInputOptions options = InputOptionsFromText(AExtOptions);
    return AddTask(AFileName, &options);
}

int TCustomFFmpegVCL::AddTask(TAVStream& AStream, const std::string& APrivateData,
                              PInputOptions AOptions)
{
    // Registered while the input opens; the task holds it from then on.
    TAVStreamRegistration opening(AStream);
    // A negative index means the opening failed, and then the task holds no stream.
    const int index = AddTask(StreamURL(AStream, APrivateData), AOptions);
    if (index >= 0)
        FFFmpegList.Items(index).HoldStream(AStream);
    return index;
}

bool TCustomFFmpegVCL::AddInputFile(int ATaskIndex, const std::string& AFileName,
                                    PInputOptions AOptions)
{
    CheckWorking("AddInputFile");
    TFFmpeg& task = FFFmpegList.Items(ATaskIndex);
    // For example, with a limit of 4 and 4 inputs already open, the call is refused and nothing is
    // opened.
    if (task.nb_input_files() >= task.MaxFiles()) {
        SetLastError({Format("max input files %d reached", task.MaxFiles())});
        return false;
    }
    try {
        TTaskFailure error;
        if (OpenInput(task, AFileName, AOptions, error))
            return true;
        SetLastError(error);
        return false;
    } catch (const std::exception& e) {
        SetLastError({e.what(), FailureCode(e)});
        return false;
    }
}

bool TCustomFFmpegVCL::AddInputFile(int ATaskIndex, const std::string& AFileName,
                                    const std::string& AExtOptions)
{
    TInputOptions options = InputOptionsFromText(AExtOptions);
    return AddInputFile(ATaskIndex, AFileName, &options);
}

bool TCustomFFmpegVCL::SetOutputFile(int ATaskIndex, const std::string& AFileName,
                                     POutputOptions AOptions)
{
    CheckWorking("SetOutputFile");
    TFFmpeg& task = FFFmpegList.Items(ATaskIndex);
    // The other tasks are asked only while there is room, because a full task is refused by
    // MakeTaskOutput with its own message. A non-empty refusal aborts the call before any option
    // is applied.
    if (FCheckOtherTasks && task.nb_output_files() < task.MaxFiles()) {
        const std::string refusal = OtherTaskRefusal(task, AFileName);
        if (!refusal.empty()) {
            SetLastError({refusal});
            task.ResetOutputOptions(task.nb_output_files());
            return false;
        }
    }
    TTaskFailure error;
    if (MakeTaskOutput(task, AFileName, AOptions, error))
        return true;
    SetLastError(error);
    return false;
}

bool TCustomFFmpegVCL::SetOutputFile(int ATaskIndex, const std::string& AFileName,
                                     POutputOptions AOptions, TPreparedFile* APrepared)
{
    CheckWorking("SetOutputFile");
    TFFmpeg& task = FFFmpegList.Items(ATaskIndex);
    // AOptions is dereferenced further down only because OutputMadeAs rejects a null record.
    if (!APrepared || !APrepared->OutputMadeAs(task, AFileName, AOptions))
        return SetOutputFile(ATaskIndex, AFileName, AOptions);
    // Clearing OutputTask keeps the prepared output from being matched again.
    APrepared->OutputTask = nullptr;
    // The caller's record is completed as SetOutputFile completes it.
    if (AOptions->FileName.empty())
        AOptions->FileName = AFileName;
    // OutputSet false means the output failed to open during preparation, and that stored error is
    // reported.
    if (!APrepared->OutputSet) {
        SetLastError(APrepared->OutputError);
        return false;
    }
    return true;
}

bool TCustomFFmpegVCL::FolderCanHoldFile(const std::string& AFolder)
{
    // The folder joined with a one-character name is the shortest file path it can hold. Both that
    // path and the folder must stay within the path limit, and the path must convert to a library
    // file name.
    const std::string shortest = JoinPath(AFolder, "x");
    return !PathTooLong(AFolder) && !PathTooLong(shortest) && ToAVFileName(shortest).has_value();
}

bool TCustomFFmpegVCL::MakeTaskOutput(TFFmpeg& ATask, const std::string& AFileName,
                                      POutputOptions AOptions, TTaskFailure& AError)
{
    if (ATask.nb_output_files() >= ATask.MaxFiles()) {
        AError = {Format("max output files %d reached", ATask.MaxFiles())};
        return false;
    }
    // The output's slot is its index before opening, as with inputs.
    const int index = ATask.nb_output_files();
    try {
        std::optional<TStreamOptionList> streams;
        if (AOptions) {
            if (AOptions->FileName.empty())
                AOptions->FileName = AFileName;
            ATask.SetOutputOptions(index, *AOptions);
            // The stream list exists only with a record. It supplies the first streams' choices
            // before opening and the per-stream values after opening.
            streams.emplace(*AOptions);
            ApplyOutputOptions(ATask, *AOptions, *streams, static_cast<TCustomFFmpeg*>(&ATask));
            if (AOptions->CustomHook)
                ATask.OnCustomHook = [this](TCustomFFmpeg* Sender, TBitmap* ABitmap,
                                            int AFrameNumber, int64_t APTS, bool& AUpdate,
                                            bool& AStopHook) {
                    DoCustomHook(Sender, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
                };
        } else {
            ATask.ResetOutputOptions(index);
        }
        // The file given here is opened, also when the record names another.
        if (!ATask.OpenTaskOutput(AFileName, AOptions && AOptions->Join)) {
            AError = {ATask.LastErrMsg(), ATask.LastErrCode()};
            ATask.ResetOutputOptions(index);
            return false;
        }
        // The further streams are added only once the output is open.
        if (AOptions)
            ApplyNewStreams(ATask, *AOptions, *streams);
        return true;
    } catch (const std::exception& e) {
        AError = {e.what(), FailureCode(e)};
        return false;
    }
}

bool TCustomFFmpegVCL::SetOutputFile(int ATaskIndex, const std::string& AFileName,
                                     const std::string& AExtOptions)
{
    TOutputOptions options = OutputOptionsFromText(AExtOptions);
    return SetOutputFile(ATaskIndex, AFileName, &options);
}

bool TCustomFFmpegVCL::SetOutputStream(int ATaskIndex, TAVStream& AStream,
                                       const std::string& APrivateData, POutputOptions AOptions)
{
    if (!SetOutputFile(ATaskIndex, StreamURL(AStream, APrivateData), AOptions))
        return false;
    // The output itself opens when the job runs.
    FFFmpegList.Items(ATaskIndex).HoldStream(AStream);
    return true;
}

void TCustomFFmpegVCL::RemoveTask(int ATaskIndex)
{
    // Removal is refused while the component is working or stopping.
    CheckWorking("RemoveTask");
    CheckNotStopping("RemoveTask");
    FFFmpegList.Delete(ATaskIndex);
}

void TCustomFFmpegVCL::Exchange(int ATaskIndex1, int ATaskIndex2)
{
    CheckWorking("Exchange");
    FFFmpegList.Exchange(ATaskIndex1, ATaskIndex2);
}

void TCustomFFmpegVCL::ClearTasks()
{
    CheckNotStopping("ClearTasks");
    // Clearing is allowed when idle, or after the run has been terminated.
    if (FWorking && !FTerminated)
        throw Exception("Cannot ClearTasks while working.");
    // Outside the counters' lock: a task's end, still under way, reports
    // through it.
    FFFmpegList.Clear();
    SetLastError({});
    // The counters and state flags are reset together under one lock, so readers see either the
    // old state or the new one.
    auto lock = LockCounters();
    FCompleteTasks = 0;
    FCurrentTask = -1;
    FPendingTasks = 0;
    FTerminated = false;
    FThreadMode = false;
    FWorking = false;
}

TAVProbe* TCustomFFmpegVCL::GetTaskAVProbe(int ATaskIndex, int AFileIndex) const
{
    // Delegates to the task at ATaskIndex.
    return FFFmpegList.Items(ATaskIndex).FindAVProbe(AFileIndex);
}
