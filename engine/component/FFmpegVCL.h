#pragma once
// The conversion component: a list of conversion tasks, run one after another
// in the caller's thread or several at once on worker threads, reporting
// progress, pictures and the end of each task through its events.
//
// Threads: the caller runs the public operations, the workers the relays.
// Progress and preview handlers run on the main thread (unless
// TriggerEventInMainThread is off), the custom hook on the worker, and in
// thread mode the termination handler on the component's one dispatcher
// thread, one notification at a time, in the order raised, the final one
// last. The main thread never blocks on a lock a worker may hold while it
// waits for the main thread: it drains the main-thread call queue instead.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/UnicodeProtocol.h"
#include "engine/component/ConvertRecords.h"
#include "engine/component/OptionRecords.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFBaseComponent.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/HandlerSlot.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

// --- FFmpegVCLTask.cpp; the option setters and file openings in
// FFmpegVCLTaskOptions.cpp ---

// One task: a transcoder with a prober and a copy of the option record of
// each of its files.
class TFFmpeg : public TCustomFFmpeg, public TOptionSink {
public:
    explicit TFFmpeg(int AMaxFiles);
    ~TFFmpeg() override;

    // The prober of input AFileIndex, made on first use.
    TAVProbe& GetAVProbe(int AFileIndex);
    // The prober of an input that was opened, or null.
    TAVProbe* FindAVProbe(int AFileIndex) const;
    void SetInputOptions(int AFileIndex, const TInputOptions& AOptions);
    void SetOutputOptions(int AFileIndex, const TOutputOptions& AOptions);
    // The stored copies, or null.
    const TInputOptions* InputOptions(int AFileIndex) const;
    const TOutputOptions* OutputOptions(int AFileIndex) const;
    // Put a stored copy back to its defaults (nothing when there is none).
    void ResetInputOptions(int AFileIndex);
    void ResetOutputOptions(int AFileIndex);

    void SetPostHooksLocked(TPostHooks AHooks);
    // Adds or removes one hook of the set in one step.
    void SwitchPostHook(TPostHook AHook, bool AOn);
    TPostHooks PostHooks() const;

    // Opens the next input or output file; false with the reason in
    // LastErrMsg. On success an input's prober describes it, and the input's
    // file is let go of until the job starts.
    bool OpenTaskInput(const std::string& AFileName);
    // AJoin: every input of the task goes into this one output.
    bool OpenTaskOutput(const std::string& AFileName, bool AJoin);
    // A prober bound to an input lets go of it before the input closes and
    // keeps describing it.
    void BeforeInputClose(int AFileIndex) override;
    // Returns once a job that was asked to stop, or ended without running,
    // has raised its termination and its threads are done.
    void WaitForEnd() { EndJob(); }
    // The job has ended (run, failed or ended without running).
    bool Ended() const { return FTerminated; }

    // Keeps AStream open by name for as long as the task lives: an output
    // opens only when the job runs.
    void HoldStream(TAVStream& AStream);

    // The names of the files opened for the task, as given. Written only
    // while the component is not working, so other tasks' workers may read
    // them; they outlive the job's clean-up.
    const std::vector<std::string>& InputNames() const { return FInputNames; }
    const std::vector<std::string>& OutputNames() const { return FOutputNames; }

    // The option setters of the transcoder, for the translation of records
    // (FFmpegVCLTaskOptions.cpp).
    void SetOption(const std::string& AName, const std::string& AValue) override;
    void SetAVOptionInt(const std::string& AName, int64_t AValue) override;
    void ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                     const std::string& ADefaultNorm) override;
    void AddMetadata(const std::string& AKey, const std::string& AValue) override;
    void SetStartTime(int64_t AValue) override;
    void SetRecordingTime(int64_t AValue) override;
    void SetRecordingTimestamp(int64_t AValue) override;
    void SetMuxMaxDelay(float AValue) override;
    void SetMuxPreload(float AValue) override;

protected:
    // The file openings; a descendant (a fake in tests) may replace them
    // (FFmpegVCLTaskOptions.cpp).
    virtual bool OpenInputFile(const std::string& AFileName);
    virtual bool OpenOutputFile(const std::string& AFileName, bool AJoin);

private:
    void ApplyPostHooksToRunningJob(TPostHooks AHooks);

    std::vector<std::unique_ptr<TAVProbe>> FAVProbes;
    std::vector<std::unique_ptr<TInputOptions>> FInputOptions;
    std::vector<std::unique_ptr<TOutputOptions>> FOutputOptions;
    std::vector<std::unique_ptr<TAVStreamRegistration>> FStreamRegistrations;
    std::vector<std::string> FInputNames;
    std::vector<std::string> FOutputNames;
};

// --- FFmpegVCLList.cpp ---

// The tasks of a component, in list order. The lock guards the list itself;
// a task is destroyed outside it, since its end reports to the component.
class TFFmpegList {
public:
    TFFmpegList() = default;
    TFFmpegList(const TFFmpegList&) = delete;
    TFFmpegList& operator=(const TFFmpegList&) = delete;
    ~TFFmpegList() { Clear(); }

    int Add(std::unique_ptr<TFFmpeg> ATask);
    // A bad index raises EListError "List index out of bounds (%d)".
    TFFmpeg& Items(int AIndex) const;
    // -1 when the object is not in the list.
    int IndexOf(const TCustomFFmpeg* ATask) const;
    int Count() const;
    void Delete(int AIndex);
    void Exchange(int AIndex1, int AIndex2);
    void Clear();

    void PauseAll();
    void ResumeAll();
    void SetPreview(bool AValue);
    void SetPreviewBitmap(bool AValue);
    // The tasks in list order, for loops that call out of the list.
    std::vector<TFFmpeg*> Snapshot() const;

private:
    void CheckIndex(int AIndex) const;

    mutable std::mutex FLock;  // guards FItems
    std::vector<std::unique_ptr<TFFmpeg>> FItems;
};

// --- FFmpegVCLDispatcher.cpp ---

// Delivers termination notifications on a thread of its own, one at a time,
// in the order they were posted, each to the handler current at delivery.
class TTerminateDispatcher {
public:
    using TDeliver = std::function<void(const TTerminateInfo&)>;
    explicit TTerminateDispatcher(TDeliver ADeliver);
    TTerminateDispatcher(const TTerminateDispatcher&) = delete;
    TTerminateDispatcher& operator=(const TTerminateDispatcher&) = delete;
    // Delivers what was posted, then joins the thread; on the main thread the
    // main-thread call queue keeps running meanwhile.
    ~TTerminateDispatcher();

    void Post(TTerminateInfo AInfo);

private:
    void Run();

    TDeliver FDeliver;
    std::mutex FLock;  // guards FQueue and FClosing
    std::condition_variable FPosted;
    std::deque<TTerminateInfo> FQueue;
    bool FClosing = false;
    std::unique_ptr<TThread> FThread;
};

struct TPreparedFile;

// Why a task or its output could not be made: the text and its kind, the
// code it came from (engine/common/ErrorCodes.h), 0 when none is known.
struct TTaskFailure {
    std::string Message;
    int Code = 0;
};

// --- FFmpegVCL.cpp: creation, libraries and properties; the task list in
// FFmpegVCLTasks.cpp, running in FFmpegVCLRun.cpp, the event relays in
// FFmpegVCLEvents.cpp ---

class TCustomFFmpegVCL : public TFFBaseComponent {
public:
    TCustomFFmpegVCL();
    // Stops every task and waits for it; waits for a stop in progress on
    // another thread first.
    ~TCustomFFmpegVCL() override;

    // Libraries.
    bool AVLibLoaded() const;
    bool LoadAVLib(const std::string& APath);
    void UnloadAVLib();

    // Tasks (FFmpegVCLTasks.cpp). Failures give -1 or false with the reason in LastErrMsg; while
    // working they raise "Cannot %s while working.".
    int AddTask(const std::string& AFileName, PInputOptions AOptions);
    int AddTask(const std::string& AFileName, const std::string& AExtOptions = "");
    // The same, taking over the task APrepared made ahead for the file
    // (TaskPreparation.h) when it was made with the same options and
    // settings; otherwise, or without one, it makes the task itself.
    int AddTask(const std::string& AFileName, PInputOptions AOptions, TPreparedFile* APrepared);
    bool AddInputFile(int ATaskIndex, const std::string& AFileName, PInputOptions AOptions);
    bool AddInputFile(int ATaskIndex, const std::string& AFileName,
                      const std::string& AExtOptions = "");
    bool SetOutputFile(int ATaskIndex, const std::string& AFileName, POutputOptions AOptions);
    bool SetOutputFile(int ATaskIndex, const std::string& AFileName,
                       const std::string& AExtOptions = "");
    // The same, taking over the output APrepared set ahead on the task that
    // AddTask took over from it, when it was set with the same name and
    // record; otherwise, or without one, it sets the output itself.
    bool SetOutputFile(int ATaskIndex, const std::string& AFileName, POutputOptions AOptions,
                       TPreparedFile* APrepared);
    // The same on a stream of the caller's, named "stream:<id>:<APrivateData>"
    // (the private data gives the format its extension). The stream must
    // outlive the task.
    int AddTask(TAVStream& AStream, const std::string& APrivateData,
                PInputOptions AOptions = nullptr);
    bool SetOutputStream(int ATaskIndex, TAVStream& AStream, const std::string& APrivateData,
                         POutputOptions AOptions = nullptr);
    void RemoveTask(int ATaskIndex);
    void Exchange(int ATaskIndex1, int ATaskIndex2);
    void ClearTasks();
    int TasksCount() const { return FFFmpegList.Count(); }
    TAVProbe* GetTaskAVProbe(int ATaskIndex, int AFileIndex) const;
    // Whether a folder can hold an output at all: the system and the engine
    // take its path with even a one-byte name in it.
    static bool FolderCanHoldFile(const std::string& AFolder);

    // Running (FFmpegVCLRun.cpp).
    void Start(int AThreadCount);
    void Pause();
    void Resume();
    void Stop(bool AWaitFor);

    // Properties.
    std::string About() const { return FAbout; }
    void SetAbout(const std::string& AValue) { FAbout = AValue; }
    std::string Version() const { return "3.3"; }
    TAVProbe& AVProbe() { return FAVProbe; }
    std::string LastErrMsg() const;
    // The kind of LastErrMsg: the code it came from (engine/common/ErrorCodes.h),
    // 0 when none is known.
    int LastErrCode() const;
    int CustomMaxFiles() const { return FCustomMaxFiles; }
    void SetCustomMaxFiles(int AValue) { FCustomMaxFiles = AValue; }
    bool Preview() const { return FPreview; }
    void SetPreview(bool AValue);
    bool PreviewBitmap() const { return FPreviewBitmap; }
    void SetPreviewBitmap(bool AValue);
    int ProgressInterval() const { return FProgressInterval; }
    // Milliseconds; 100 or less is stored as 100.
    void SetProgressInterval(int AValue);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority AValue) { FThreadPriority = AValue; }
    bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool AValue) { FTriggerEventInMainThread = AValue; }
    void* UserData() const { return FData; }
    void SetUserData(void* AValue) { FData = AValue; }
    int Verbose() const { return FVerbose; }
    void SetVerbose(int AValue) { FVerbose = AValue; }
    bool Terminated() const { return FTerminated; }
    bool Working() const { return FWorking; }
    // SetOutputFile refuses an output that is another task's input or output
    // (on by default). A caller whose output names are provisional until it
    // decides them before Start turns it off; every task still checks its
    // outputs against the other tasks' files when it starts.
    bool CheckOtherTasks() const { return FCheckOtherTasks; }
    void SetCheckOtherTasks(bool AValue) { FCheckOtherTasks = AValue; }

    // Events; each may be set or cleared from any thread at any time.
    void SetOnCustomHook(TCustomHookEvent AValue) { FOnCustomHook.Set(std::move(AValue)); }
    void SetOnPreviewBitmap(TPreviewBitmapEvent AValue) { FOnPreviewBitmap.Set(std::move(AValue)); }
    void SetOnProgress(TProgressEvent AValue) { FOnProgress.Set(std::move(AValue)); }
    void SetOnTerminate(TTerminateEvent AValue) { FOnTerminate.Set(std::move(AValue)); }

protected:
    // Makes the transcoder of a new task; a descendant may supply another.
    virtual std::unique_ptr<TFFmpeg> CreateTask(int AMaxFiles);

    // The relays of the tasks' events (FFmpegVCLEvents.cpp). Not virtual: tasks still report while
    // the component is destroyed, after a descendant's part is gone.
    void DoCustomHook(TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber, int64_t APTS,
                      bool& AUpdate, bool& AStopHook);
    void DoPreviewBitmap(TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber, int64_t APTS);
    void DoProgress(TCustomFFmpeg* Sender, int AFileIndex, int AFrameNumber, int AFPS,
                    float AQuality, float ABitRate, int64_t ACurrentSize, int64_t ACurrentDuration,
                    int64_t ATotalDuration);
    void DoTerminate(TCustomFFmpeg* Sender);

private:
    // The queue counters' lock; the main thread drains its call queue while
    // a worker holds it rather than block.
    std::unique_lock<TCriticalSection> LockCounters();
    void CheckWorking(const char* AOperation) const;
    // ClearTasks and RemoveTask must not free a task that Stop is walking.
    void CheckNotStopping(const char* AOperation) const;
    void SetLastError(const TTaskFailure& AFailure);
    friend class TTaskPreparation;
    // FFmpegVCLTasks.cpp. A task as AddTask makes it, with its first input
    // open (and let go of), before it joins the list; null with the reason
    // in AError. Touches nothing of the component's but its settings, so it
    // may run on any thread. The opening gives up once *AStop is set.
    std::unique_ptr<TFFmpeg> MakeTask(const std::string& AFileName, PInputOptions AOptions,
                                      TTaskFailure& AError,
                                      const std::atomic<bool>* AStop = nullptr);
    int AppendTask(std::unique_ptr<TFFmpeg> ATask);
    // SetOutputFile on a task, listed or not, without the guard and without
    // looking at the other tasks; false with the reason in AError. May run
    // on any thread for a task not on the list.
    bool MakeTaskOutput(TFFmpeg& ATask, const std::string& AFileName, POutputOptions AOptions,
                        TTaskFailure& AError);
    // The post hooks a task takes from Preview and PreviewBitmap.
    TPostHooks TaskPostHooks() const;
    bool OpenInput(TFFmpeg& ATask, const std::string& AFileName, PInputOptions AOptions,
                   TTaskFailure& AError);
    // FFmpegVCLSharedFiles.cpp: why AFileName may not be an output of ATask
    // (it is another task's input or output), naming both files; empty when
    // it may.
    std::string OtherTaskRefusal(const TFFmpeg& ATask, const std::string& AFileName) const;
    // FFmpegVCLRun.cpp.
    // The next waiting task, taken off the queue with its report interval
    // set; null when none waits. Under the counters' lock.
    TFFmpeg* PopPendingTask();
    // Caller mode: runs the next waiting task here.
    void StartNextTask();
    // Thread mode: the body of a queue thread, which runs the waiting tasks
    // one after another until none is left.
    void RunQueue(TThread& AThread);
    // The next waiting task, started on AThread; null when none is left.
    TFFmpeg* TakeNextTask(TThread& AThread);
    // Joins the queue threads of the last run (they end with the queue);
    // on the caller's thread.
    void JoinQueueThreads();
    void WaitForStops();
    // FFmpegVCLEvents.cpp.
    void DoQueueTerminated();
    void RaiseTerminate(const TTerminateInfo& AInfo);
    void DeliverTerminate(const TTerminateInfo& AInfo);

    std::string FAbout;
    mutable std::mutex FErrLock;  // guards FLastError
    TTaskFailure FLastError;
    void* FData = nullptr;
    std::atomic<int> FCustomMaxFiles{20};
    std::atomic<bool> FPreview{false};
    std::atomic<bool> FPreviewBitmap{false};
    std::atomic<int> FProgressInterval{500};
    std::atomic<TThreadPriority> FThreadPriority{TThreadPriority::tpNormal};
    std::atomic<bool> FTriggerEventInMainThread{true};
    std::atomic<int> FVerbose{1};
    std::atomic<bool> FCheckOtherTasks{true};

    THandlerSlot<TCustomHookEvent> FOnCustomHook;
    THandlerSlot<TPreviewBitmapEvent> FOnPreviewBitmap;
    THandlerSlot<TProgressEvent> FOnProgress;
    THandlerSlot<TTerminateEvent> FOnTerminate;

    TCriticalSection FHookLock;  // guards FHookInfo; one hook delivery at a time
    THookInfo FHookInfo;
    TCriticalSection FPreviewLock;  // guards FPreviewInfo; one preview delivery at a time
    TPreviewInfo FPreviewInfo;
    TCriticalSection FProgressLock;  // guards FProgressInfo; one progress delivery at a time
    TProgressInfo FProgressInfo;
    // Guards the queue counters below and the posting of terminations, so
    // they are posted in the order the tasks ended.
    TCriticalSection FTerminateLock;
    int FCompleteTasks = 0;
    int FCurrentTask = -1;
    int FPendingTasks = 0;
    // The most tasks that convert side by side in this run.
    int FTasksAtOnce = 1;
    std::atomic<bool> FThreadMode{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FWorking{false};
    // Stops under way (on any thread).
    std::atomic<int> FStopsInProgress{0};

    TAVProbe FAVProbe;
    TFFmpegList FFFmpegList;
    // Thread mode: at most the thread count given to Start, each running
    // the waiting tasks one after another, so that a task starts without a
    // thread of its own and takes over the memory of the one before it.
    // Made by Start, joined by the next Start and by destruction, on the
    // caller's thread only (ClearTasks may run on the notification thread
    // while Start still resumes them).
    std::vector<std::unique_ptr<TThread>> FQueueThreads;
    // Last: joined before anything it delivers through is gone.
    std::unique_ptr<TTerminateDispatcher> FDispatcher;
};

// The component with its properties published; no behaviour of its own.
class TFFmpegVCL : public TCustomFFmpegVCL {
public:
    using TCustomFFmpegVCL::TCustomFFmpegVCL;
};
