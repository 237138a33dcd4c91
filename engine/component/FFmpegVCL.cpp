// The conversion component: creation, destruction, libraries and properties.

#include "engine/component/FFmpegVCL.h"

#include "engine/runtime/LibrarySet.h"
#include "platform/Format.h"
#include "platform/MainThread.h"

TCustomFFmpegVCL::TCustomFFmpegVCL()
    : FDispatcher(std::make_unique<TTerminateDispatcher>(
          [this](const TTerminateInfo& AInfo) { DeliverTerminate(AInfo); }))
{}

// Order matters: stops on other threads finish before the list is freed, the queue is emptied so
// no worker pops another task, tasks are destroyed and threads joined, and the dispatcher goes
// last so terminations raised while tasks end are still delivered.
TCustomFFmpegVCL::~TCustomFFmpegVCL()
{
    WaitForStops();
    {
        // A task that ends now must not start the next one.
        auto lock = LockCounters();
        FPendingTasks = 0;
    }
    FFFmpegList.Clear();
    // With no task pending, the queue threads end once their tasks have.
    JoinQueueThreads();
    FDispatcher.reset();
}

// On the main thread the lock is taken by LockDraining, which keeps the main-thread call queue
// running while it waits, and is then adopted; other threads simply block.
std::unique_lock<TCriticalSection> TCustomFFmpegVCL::LockCounters()
{
    if (MainThread::IsMainThread()) {
        MainThread::LockDraining(FTerminateLock);
        return std::unique_lock(FTerminateLock, std::adopt_lock);
    }
    return std::unique_lock(FTerminateLock);
}

void TCustomFFmpegVCL::CheckWorking(const char* AOperation) const
{
    if (FWorking)
        throw Exception(Format("Cannot %s while working.", AOperation));
}

// Same text as CheckWorking: a stop in progress counts as working for the caller.
void TCustomFFmpegVCL::CheckNotStopping(const char* AOperation) const
{
    if (FStopsInProgress > 0)
        throw Exception(Format("Cannot %s while working.", AOperation));
}

std::string TCustomFFmpegVCL::LastErrMsg() const
{
    std::lock_guard lock(FErrLock);
    return FLastError.Message;
}

int TCustomFFmpegVCL::LastErrCode() const
{
    std::lock_guard lock(FErrLock);
    return FLastError.Code;
}

void TCustomFFmpegVCL::SetLastError(const TTaskFailure& AFailure)
{
    std::lock_guard lock(FErrLock);
    FLastError = AFailure;
}

bool TCustomFFmpegVCL::AVLibLoaded() const
{
    return LibrarySetLoaded(ConverterLibraries);
}

// A load error is stored with code 0 and gives false.
bool TCustomFFmpegVCL::LoadAVLib(const std::string& APath)
{
    const std::optional<std::string> error = LoadLibrarySet(ConverterLibraries, APath);
    if (error)
        SetLastError({*error});
    return !error;
}

void TCustomFFmpegVCL::UnloadAVLib()
{
    UnloadLibrarySet(ConverterLibraries);
}

// Existing tasks are updated first; the stored flag is what later tasks take their hooks from.
void TCustomFFmpegVCL::SetPreview(bool AValue)
{
    FFFmpegList.SetPreview(AValue);
    FPreview = AValue;
}

void TCustomFFmpegVCL::SetPreviewBitmap(bool AValue)
{
    FFFmpegList.SetPreviewBitmap(AValue);
    FPreviewBitmap = AValue;
}

// For example, 50 or 100 gives 100, and 250 stays 250.
void TCustomFFmpegVCL::SetProgressInterval(int AValue)
{
    FProgressInterval = AValue <= 100 ? 100 : AValue;
}

std::unique_ptr<TFFmpeg> TCustomFFmpegVCL::CreateTask(int AMaxFiles)
{
    return std::make_unique<TFFmpeg>(AMaxFiles);
}
