// Running the component's queue: Start, the start of each next task, Pause,
// Resume and Stop.

#include "engine/component/FFmpegVCL.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "engine/component/ConversionMemory.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/CodecThreads.h"
#include "platform/MainThread.h"

namespace {

// The components whose Stop is under way on this thread (a stop on the main
// thread runs queued calls while it waits, and one of them may come back).
thread_local std::vector<const TCustomFFmpegVCL*> tStopping;

// Counts a stop for its whole duration.
class TStopScope {
public:
    TStopScope(const TCustomFFmpegVCL* AOwner, std::atomic<int>& ACounter)
        : FOwner(AOwner), FCounter(ACounter)
    {
        ++FCounter;
        tStopping.push_back(FOwner);
    }
    TStopScope(const TStopScope&) = delete;
    TStopScope& operator=(const TStopScope&) = delete;
    ~TStopScope()
    {
        tStopping.erase(std::find(tStopping.begin(), tStopping.end(), FOwner));
        --FCounter;
    }

private:
    const TCustomFFmpegVCL* FOwner;
    std::atomic<int>& FCounter;
};

}  // namespace

void TCustomFFmpegVCL::Start(int AThreadCount)
{
    CheckWorking("StartTask");
    // The threads of the last run have nothing left to do.
    JoinQueueThreads();
    {
        auto lock = LockCounters();
        FCompleteTasks = 0;
        FCurrentTask = 0;
        FPendingTasks = FFFmpegList.Count();
        FTerminated = false;
        FThreadMode = AThreadCount > 0;
        FTasksAtOnce = FThreadMode ? std::min(AThreadCount, FPendingTasks) : 1;
        FWorking = true;
        // Nothing to run: the queue has ended at once.
        if (FPendingTasks == 0) {
            DoQueueTerminated();
            return;
        }
    }
    // What the tasks free stays for the tasks after them until the queue
    // ends. What probing left free is not given back here: files probed on
    // worker threads left it in the arenas the queue threads take over.
    KeepFreedMemoryForTasks();
    if (FThreadMode) {
        const int threads = std::min(AThreadCount, FFFmpegList.Count());
        for (int i = 0; i < threads; ++i) {
            FQueueThreads.push_back(std::make_unique<TThread>(
                [this](TThread& AThread) { RunQueue(AThread); }, FThreadPriority, true));
            FQueueThreads.back()->Resume();
        }
        return;
    }
    for (;;) {
        {
            auto lock = LockCounters();
            if (FPendingTasks <= 0)
                break;
        }
        StartNextTask();
    }
}

TFFmpeg* TCustomFFmpegVCL::PopPendingTask()
{
    if (FPendingTasks <= 0)
        return nullptr;
    TFFmpeg& task = FFFmpegList.Items(FCurrentTask);
    ++FCurrentTask;
    --FPendingTasks;
    task.ReportInterval = static_cast<int64_t>(FProgressInterval) * 1000;
    // The tasks converting from now on: those started and not ended (this
    // one among them) and those waiting, as far as the run lets them.
    const int atOnce = std::min(FTasksAtOnce, FCurrentTask - FCompleteTasks + FPendingTasks);
    task.CodecThreads = TaskThreadShare(MachineCores(), atOnce);
    return &task;
}

void TCustomFFmpegVCL::StartNextTask()
{
    auto lock = LockCounters();
    TFFmpeg* task = PopPendingTask();
    if (!task)
        return;
    // A task is never run twice. One that has ended already (stopped before
    // any Start) reports its end again, so the queue still reaches its end.
    if (task->Ended()) {
        DoTerminate(task);
        return;
    }
    // The whole conversion runs here: no lock of the component is held.
    lock.unlock();
    task->StartConvert(false, FThreadPriority);
}

TFFmpeg* TCustomFFmpegVCL::TakeNextTask(TThread& AThread)
{
    auto lock = LockCounters();
    while (TFFmpeg* task = PopPendingTask()) {
        if (task->Ended()) {
            DoTerminate(task);
            continue;
        }
        // Each task runs at the priority set when it starts, below the
        // window's thread, and so do the threads its codecs make.
        AThread.SetPriority(FThreadPriority, true);
        // Started inside the lock, so that Stop finds the task either still
        // waiting or converting, never half started. A task that cannot
        // start has reported its end.
        if (task->StartConvertOn(AThread))
            return task;
    }
    return nullptr;
}

void TCustomFFmpegVCL::RunQueue(TThread& AThread)
{
    // The end of each task is reported from inside RunJob; the thread then
    // goes on with the next waiting one.
    while (TFFmpeg* task = TakeNextTask(AThread))
        task->RunJob();
}

void TCustomFFmpegVCL::JoinQueueThreads()
{
    // A queue thread may be handing an event to the main thread.
    for (auto& thread : FQueueThreads) {
        if (MainThread::IsMainThread())
            MainThread::WaitDraining([&thread] { return thread->Finished(); });
        thread->WaitFor();
    }
    FQueueThreads.clear();
}

void TCustomFFmpegVCL::Pause()
{
    FFFmpegList.PauseAll();
}

void TCustomFFmpegVCL::Resume()
{
    FFFmpegList.ResumeAll();
}

void TCustomFFmpegVCL::Stop(bool AWaitFor)
{
    TStopScope scope(this, FStopsInProgress);
    std::vector<TFFmpeg*> tasks;
    {
        auto lock = LockCounters();
        FPendingTasks = 0;
        tasks = FFFmpegList.Snapshot();
        // Asking does not wait: a converting task is told to stop, a waiting
        // one is ended from a thread of its own (which reports after the lock
        // is left).
        for (TFFmpeg* task : tasks)
            task->StopOrTerminate(false);
    }
    // Also a task whose end, raised from a thread of its own, is still under
    // way: it counts as ended before its notification is out.
    if (AWaitFor)
        for (TFFmpeg* task : tasks)
            task->WaitForEnd();
}

void TCustomFFmpegVCL::WaitForStops()
{
    if (std::find(tStopping.begin(), tStopping.end(), this) != tStopping.end()) {
        // Destroyed from inside its own Stop: the stop would go on with freed
        // tasks. There is no sound way on.
        GetFFLogger().Log(this, llQuiet, "Cannot destroy the component while it stops.");
        std::terminate();
    }
    if (MainThread::IsMainThread())
        MainThread::WaitDraining([this] { return FStopsInProgress == 0; });
    else
        while (FStopsInProgress > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
