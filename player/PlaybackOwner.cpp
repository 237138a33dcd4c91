/*
 * Implements the owner's shared services. The last error text sits behind its own mutex. The data
 * lock, when taken on the main thread, waits while draining queued main-thread calls. Play-state
 * changes go into the event ring, and open-time state reports give way to any command report made
 * since BeginOpenReports.
 */
#include "player/PlaybackOwner.h"

#include <chrono>

#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"

std::string TPlaybackOwner::LastErrMsg() const
{
    std::lock_guard lock(FLastErrLock);
    return FLastErrMsg;
}

void TPlaybackOwner::ReportError(const std::string& AMsg, bool ASetLastErrMsg)
{
    GetFFLogger().Log(Sender(), llError, AMsg);
    if (ASetLastErrMsg) {
        std::lock_guard lock(FLastErrLock);
        FLastErrMsg = AMsg;
    }
}

bool TPlaybackOwner::LockData(uint32_t ATimeoutMs)
{
    if (MainThread::IsMainThread()) {
        // A player thread may hold the lock while it waits for the main
        // thread: keep the main thread's call queue running meanwhile.
        if (FDataLock.try_lock())
            return true;
        TWaitScope scope(FWaitDepth);
        // InfiniteWait maps to the largest duration, so the draining wait has no practical limit.
        const auto timeout = ATimeoutMs == InfiniteWait ? std::chrono::milliseconds::max()
                                                        : std::chrono::milliseconds(ATimeoutMs);
        return MainThread::WaitDraining([this] { return FDataLock.try_lock(); }, timeout);
    }
    if (ATimeoutMs == InfiniteWait) {
        FDataLock.lock();
        return true;
    }
    return FDataLock.try_lock_for(std::chrono::milliseconds(ATimeoutMs));
}

void TPlaybackOwner::SetPlayState(TPlayState AState)
{
    FState = AState;
    // FState is written first either way; a state event is queued only when a handler is set.
    if (FOnState.IsSet())
        PushEvent({PlayEventState, AState});
    else if (AState == psStop)
        PushEvent({PlayEventQuit, 0});  // ends the event thread
}

void TPlaybackOwner::BeginOpenReports()
{
    std::lock_guard lock(FOpenReportLock);
    FCommandSinceOpen = false;
}

void TPlaybackOwner::ReportCommandState(TPlayState AState)
{
    std::lock_guard lock(FOpenReportLock);
    FCommandSinceOpen = true;
    SetPlayState(AState);
}

void TPlaybackOwner::ReportOpenState(TPlayState AState)
{
    std::lock_guard lock(FOpenReportLock);
    if (!FCommandSinceOpen)
        SetPlayState(AState);
}

void JoinPlayerThread(TThread& AThread)
{
    if (MainThread::IsMainThread())
        MainThread::WaitDraining([&AThread] { return AThread.Finished(); });
    // On the main thread the draining wait ends once the thread is finished, and WaitFor still
    // joins it; off the main thread WaitFor is the whole wait.
    AThread.WaitFor();
}
