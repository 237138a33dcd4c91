// The relays of the tasks' events to the component's events. A task that is
// no longer in the list (being removed or destroyed) reports nothing more.

#include "engine/component/FFmpegVCL.h"

#include "engine/common/MyUtils.h"
#include "engine/component/ConversionMemory.h"

void TCustomFFmpegVCL::DoCustomHook(TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber,
                                    int64_t APTS, bool& AUpdate, bool& AStopHook)
{
    const auto handler = FOnCustomHook.Get();
    if (!handler)
        return;
    const int index = FFFmpegList.IndexOf(Sender);
    if (index < 0)
        return;
    std::lock_guard lock(FHookLock);
    FHookInfo = THookInfo{index, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook};
    // Always in the task's thread: the handler may draw on the picture.
    (*handler)(this, &FHookInfo);
    AUpdate = FHookInfo.Update;
    AStopHook = FHookInfo.StopHook;
}

void TCustomFFmpegVCL::DoPreviewBitmap(TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber,
                                       int64_t APTS)
{
    const auto handler = FOnPreviewBitmap.Get();
    if (!handler)
        return;
    const int index = FFFmpegList.IndexOf(Sender);
    if (index < 0)
        return;
    std::lock_guard lock(FPreviewLock);
    FPreviewInfo = TPreviewInfo{index, ABitmap, AFrameNumber, APTS};
    if (FTriggerEventInMainThread)
        CallInMainThread([this, &handler] { (*handler)(this, FPreviewInfo); });
    else
        (*handler)(this, FPreviewInfo);
}

void TCustomFFmpegVCL::DoProgress(TCustomFFmpeg* Sender, int AFileIndex, int AFrameNumber, int AFPS,
                                  float AQuality, float ABitRate, int64_t ACurrentSize,
                                  int64_t ACurrentDuration, int64_t ATotalDuration)
{
    const auto handler = FOnProgress.Get();
    if (!handler)
        return;
    const int index = FFFmpegList.IndexOf(Sender);
    if (index < 0)
        return;
    std::lock_guard lock(FProgressLock);
    FProgressInfo = TProgressInfo{index,    AFileIndex,   AFrameNumber,     AFPS,          AQuality,
                                  ABitRate, ACurrentSize, ACurrentDuration, ATotalDuration};
    if (FTriggerEventInMainThread)
        CallInMainThread([this, &handler] { (*handler)(this, &FProgressInfo); });
    else
        (*handler)(this, &FProgressInfo);
}

void TCustomFFmpegVCL::DoTerminate(TCustomFFmpeg* Sender)
{
    {
        auto lock = LockCounters();
        const int index = FFFmpegList.IndexOf(Sender);
        if (index < 0)
            return;
        RaiseTerminate(TTerminateInfo{index, Sender->Finished(), Sender->FatalException(),
                                      Sender->FatalMessage(), Sender->FatalCode()});
        ++FCompleteTasks;
        // Thread mode: the queue thread goes on with the next waiting task;
        // caller mode: the loop of Start.
        if (FPendingTasks > 0)
            return;
        if (FCompleteTasks < FFFmpegList.Count())
            return;
        DoQueueTerminated();
    }
    // What the tasks kept free goes back to the system, outside the lock.
    ReleaseFreedMemory();
}

void TCustomFFmpegVCL::DoQueueTerminated()
{
    const TTerminateInfo info{-1, true, false, {}};
    if (FThreadMode) {
        // Before the notification: its handler may clear the tasks at once.
        FTerminated = true;
        RaiseTerminate(info);
    } else {
        // After the handler: clearing the tasks inside it is refused, the
        // caller clears them once Start has returned.
        RaiseTerminate(info);
        FTerminated = true;
    }
}

void TCustomFFmpegVCL::RaiseTerminate(const TTerminateInfo& AInfo)
{
    if (FThreadMode)
        FDispatcher->Post(AInfo);
    else
        DeliverTerminate(AInfo);
}

void TCustomFFmpegVCL::DeliverTerminate(const TTerminateInfo& AInfo)
{
    if (const auto handler = FOnTerminate.Get())
        (*handler)(this, AInfo);
}
