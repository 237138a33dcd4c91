/*
 * Drives the conversion component the way the window does. PrepareComponent starts the engine and
 * loads the libraries once. A TBenchComponent then collects tasks through AddTask or AddTasks, and
 * Run starts the queue and pumps main-thread calls until the report for the queue's end arrives.
 * The terminate handler keeps only the first failed task's message under FLock, naming the input
 * through FInputs by task index, and Run reads it back afterwards. ConvertWithComponent times the
 * adding apart from the run.
 */
#include "bench/convert/ComponentRun.h"

#include <chrono>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

bool PrepareComponent(std::string& AError)
{
    // The main thread is recorded first, so calls that the handlers later hand over with
    // MainThread::Queue land on this thread, which Run pumps.
    MainThread::SetMainThread();
    EngineStartup();
    // The libraries stay loaded for the components made later.
    TFFmpegVCL component;
    if (component.LoadAVLib(""))
        return true;
    AError = component.LastErrMsg();
    return false;
}

TBenchComponent::TBenchComponent()
{
    // The window shows every report on the main thread.
    FComponent.SetOnProgress([this](TCustomFFmpegVCL*, const TProgressInfo*) { ++FReports; });
    FComponent.SetOnTerminate([this](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
        // A TaskIndex of -1 marks the end of the whole queue. Any other report belongs to one
        // task, and only an unfinished one counts as a failure.
        if (AInfo.TaskIndex == -1) {
            // Handed to the main thread, which wakes for it at once.
            MainThread::Queue([this] { FFinalSeen = true; });
        } else if (!AInfo.Finished) {
            std::lock_guard guard(FLock);
            // Only the first failure is kept, and any later one is dropped.
            if (FFailure.empty())
                FFailure = FInputs[AInfo.TaskIndex] + ": " +
                           (AInfo.Exception ? AInfo.ExceptionMsg : std::string("not finished"));
        }
    });
}

bool TBenchComponent::AddTask(const std::string& AInput, const std::string& AOutput,
                              const TBenchTarget& ATarget, std::string& AError,
                              TPreparedFile* APrepared)
{
    // An empty FInputs means no task has been added yet, so the libraries are loaded once per
    // component, before its first task.
    if (FInputs.empty() && !FComponent.LoadAVLib("")) {
        AError = FComponent.LastErrMsg();
        return false;
    }
    TInputOptions input;
    InitInputOptions(input);
    const int index = FComponent.AddTask(AInput, &input, APrepared);
    TOutputOptions options;
    options.VideoCodec = ATarget.VideoCodec;
    options.AudioCodec = ATarget.AudioCodec;
    options.VideoBitrate = static_cast<int>(ATarget.VideoBitrate);
    options.AudioBitrate = static_cast<int>(ATarget.AudioBitrate);
    options.AudioSampleRate = BenchSampleRate;
    options.AudioChannels = BenchChannels;
    // A negative index means the component refused the input. Both refusals report LastErrMsg
    // prefixed with the input path.
    if (index < 0 || !FComponent.SetOutputFile(index, AOutput, &options)) {
        AError = AInput + ": " + FComponent.LastErrMsg();
        return false;
    }
    // The input is recorded only after both steps succeed; its position is the index the terminate
    // handler looks up.
    FInputs.push_back(AInput);
    return true;
}

bool TBenchComponent::AddTasks(const std::vector<std::string>& AInputs,
                               const std::vector<std::string>& AOutputs,
                               const TBenchTarget& ATarget, int AThreads, std::string& AError)
{
    // With no workers, or fewer than two inputs, each task is made in turn. For example, one input
    // with AThreads 4 takes this path.
    if (AThreads <= 0 || AInputs.size() < 2) {
        for (size_t i = 0; i < AInputs.size(); ++i)
            if (!AddTask(AInputs[i], AOutputs[i], ATarget, AError))
                return false;
        return true;
    }
    if (FInputs.empty() && !FComponent.LoadAVLib("")) {
        AError = FComponent.LastErrMsg();
        return false;
    }
    // The preparation's callback sets this event, and the loop below waits on it, so tasks are
    // added strictly in input order.
    TEvent ready(false, false);
    TTaskPreparation preparation(
        FComponent, AInputs,
        TTaskPreparation::ForWorkers(AThreads, false, [&ready] { ready.SetEvent(); }));
    for (size_t i = 0; i < AInputs.size(); ++i) {
        // This is checked again after each wake, since the signal may concern a file other than i.
        while (!preparation.Ready(i))
            ready.WaitFor();
        if (!AddTask(AInputs[i], AOutputs[i], ATarget, AError, &preparation.Take(i)))
            return false;
    }
    return true;
}

bool TBenchComponent::Run(int AThreads, std::string& AError)
{
    FComponent.Start(AThreads);
    // The main thread sleeps until a call is handed to it, as an event loop
    // does, and runs the calls: the reports, and at last the queue's end.
    while (!FFinalSeen)
        MainThread::CheckSynchronize(std::chrono::seconds(1));
    // The same lock the terminate handler writes FFailure under.
    std::lock_guard guard(FLock);
    AError = FFailure;
    return FFailure.empty();
}

bool ConvertWithComponent(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError, double& AAddSeconds)
{
    // Taken before the component is built, so its construction counts toward AAddSeconds.
    const auto start = std::chrono::steady_clock::now();
    TBenchComponent component;
    // As the window adds several files when it converts AThreads at once.
    const int workers = TTaskPreparation::WorkersFor(AInputs.size(), AThreads);
    if (!component.AddTasks(AInputs, AOutputs, ATarget, workers, AError))
        return false;
    // Measured before Run, so the conversion itself is not included.
    AAddSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return component.Run(AThreads, AError);
}
