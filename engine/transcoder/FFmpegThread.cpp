// The transcoder's job: starting, the worker body, pausing, stopping and the
// end of a job.

#include "engine/transcoder/FFmpeg.h"

#include <unistd.h>

#include <chrono>

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"

namespace {

// Waits until AEvent is signalled. On the main thread the main-thread call
// queue, and nothing else, keeps running meanwhile, so a worker that hands an
// event to the main thread cannot block the wait and no command can re-enter.
void WaitSignalled(TEvent& AEvent)
{
    if (MainThread::IsMainThread())
        MainThread::WaitDraining([&AEvent] { return AEvent.IsSet(); });
    else
        AEvent.WaitFor();
}

// Signals an event when the scope ends, however it ends.
class TSignalOnExit {
public:
    explicit TSignalOnExit(TEvent& AEvent) : FEvent(AEvent) {}
    TSignalOnExit(const TSignalOnExit&) = delete;
    TSignalOnExit& operator=(const TSignalOnExit&) = delete;
    ~TSignalOnExit() { FEvent.SetEvent(); }

private:
    TEvent& FEvent;
};

}  // namespace

bool TCustomFFmpeg::BeginJob()
{
    if (FConverting || FTerminated)
        return false;
    try {
        if (Fnb_output_files <= 0) {
            Cleanup();
            throw FFmpegException("At least one output file must be specified");
        }
        if (Fnb_input_files <= 0) {
            Cleanup();
            throw FFmpegException("At least one input file must be specified");
        }
    } catch (const std::exception& e) {
        NoteFatal(e.what(), FailureCode(e));
        DoTerminate();
        return false;
    }
    // What the last stopped job left is freed before this one opens more.
    JoinStoppedEncoders();
    FConverting = true;
    FBroken = false;
    FFinished = false;
    FTerminated = false;
    return true;
}

TThread* TCustomFFmpeg::StartConvert(bool AUseThread, TThreadPriority APriority)
{
    if (!BeginJob())
        return nullptr;
    if (!AUseThread) {
        DoConvert();
        return nullptr;
    }
    JoinWorker();
    FPauseGate.SetEvent();
    FStopEvent.ResetEvent();
    FWorker = std::make_unique<TThread>([this](TThread&) { RunJob(); }, APriority, true);
    FThread = FWorker.get();
    return FWorker.get();
}

bool TCustomFFmpeg::StartConvertOn(TThread& AThread)
{
    if (!BeginJob())
        return false;
    JoinWorker();
    FPauseGate.SetEvent();
    FStopEvent.ResetEvent();
    FThread = &AThread;
    return true;
}

void TCustomFFmpeg::RunJob()
{
    FJobThreadID = gettid();
    // Signalling the stop event is the thread's last access to the object.
    TSignalOnExit signal(FStopEvent);
    DoConvert();
}

template <class TStep>
void TCustomFFmpeg::Guarded(TStep&& AStep)
{
    try {
        AStep();
    } catch (const std::exception& e) {
        NoteFatal(e.what(), FailureCode(e));
    }
}

void TCustomFFmpeg::DoConvert()
{
    FFinished = false;
    Guarded([this] { Transcode(); });
    Guarded([this] { CloseEncoders(FEncoderList); });
    Guarded([this] { CloseDecoders(FDecoderList); });
    Guarded([this] { Cleanup(); });
    Guarded([this] { DoTerminate(); });
}

void TCustomFFmpeg::DoTerminate()
{
    FConverting = false;
    FTerminated = true;
    FThread = nullptr;
    if (OnTerminate)
        OnTerminate(this);
}

void TCustomFFmpeg::NoteFatal(const std::string& AMessage, int ACode)
{
    GetFFLogger().Log(this, llQuiet, AMessage);
    std::lock_guard lock(FFatalLock);
    FFatalException = true;
    FFatalMessage = AMessage;
    FFatalCode = ACode;
}

void TCustomFFmpeg::CloseEncoders(TCodecList& AList)
{
    CloseCodecs(AList);
}

void TCustomFFmpeg::CloseDecoders(TCodecList& AList)
{
    CloseCodecs(AList);
}

// Closes every codec of the list, newest first, each inside the codec lock.
// A failing close does not keep the others open; the last failure is raised
// once the list is empty.
void TCustomFFmpeg::CloseCodecs(TCodecList& AList)
{
    std::string failure;
    bool failed = false;
    while (!AList.empty()) {
        TCodecItem item = std::move(AList.front());
        AList.pop_front();
        try {
            std::lock_guard lock(GlobalCodecLock());
            if (item.Close)
                item.Close();
        } catch (const std::exception& e) {
            failed = true;
            failure = e.what();
        }
    }
    if (failed)
        throw FFmpegException(failure);
}

void TCustomFFmpeg::Stop(bool AWaitFor)
{
    // The first stop of a job starts its bound.
    if (!FBroken)
        FStopAsked = std::chrono::steady_clock::now().time_since_epoch().count();
    FBroken = true;
    TThread* worker = FThread;
    if (!worker) {
        // The job may be ending: its termination runs after FThread is cleared.
        if (AWaitFor)
            WaitWorkerEnd();
        return;
    }
    {
        std::lock_guard lock(FPauseLock);
        FPauseGate.SetEvent();
    }
    // A worker that was never resumed starts now and sees the stop at once.
    worker->Resume();
    if (AWaitFor)
        WaitSignalled(FStopEvent);
}

void TCustomFFmpeg::StopOrTerminate(bool AWaitFor)
{
    if (FConverting) {
        Stop(AWaitFor);
        return;
    }
    if (FTerminated)
        return;
    // Never started: end the job without running it. A second call while
    // that termination is under way only waits for it.
    if (!FTermThread) {
        FTermEvent.ResetEvent();
        FTermThread = std::make_unique<TThread>([this](TThread&) { RunTerminateThread(); });
        FTermThread->Resume();
    }
    if (AWaitFor)
        WaitSignalled(FTermEvent);
}

void TCustomFFmpeg::RunTerminateThread()
{
    TSignalOnExit signal(FTermEvent);
    DoTerminate();
}

void TCustomFFmpeg::Pause()
{
    std::lock_guard lock(FPauseLock);
    if (FThread && !FBroken)
        FPauseGate.ResetEvent();
}

void TCustomFFmpeg::Resume()
{
    std::lock_guard lock(FPauseLock);
    FPauseGate.SetEvent();
}

void TCustomFFmpeg::WaitWhilePaused()
{
    FPauseGate.WaitFor();
}

void TCustomFFmpeg::EndJob()
{
    Stop(true);
    // Also after the job's end, until the worker's last access to the object.
    JoinWorker();
    JoinTerminateThread();
}

bool TCustomFFmpeg::WaitWorkerEnd()
{
    if (FJobThreadID == gettid())
        return false;
    // Signalled already when no job runs on a thread.
    WaitSignalled(FStopEvent);
    return true;
}

void TCustomFFmpeg::JoinWorker()
{
    if (FWorker && WaitWorkerEnd())
        FWorker.reset();
}

void TCustomFFmpeg::JoinTerminateThread()
{
    if (!FTermThread || FTermThread->ThreadID() == gettid())
        return;
    WaitSignalled(FTermEvent);
    FTermThread.reset();
}
