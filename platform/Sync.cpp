#include "platform/Sync.h"

TEvent::TEvent(bool manualReset, bool initialState)
    : FManualReset(manualReset), FSignaled(initialState)
{}

void TEvent::SetEvent()
{
    // Notified under the lock: a waiter that sees the event set may destroy
    // it at once, so the notification is over before any waiter can look.
    std::lock_guard<std::mutex> lock(FLock);
    FSignaled = true;
    if (FManualReset)
        FCond.notify_all();
    else
        FCond.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(FLock);
    FSignaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(FLock);
    const auto signaled = [this] { return FSignaled; };
    if (timeoutMs == InfiniteWait)
        FCond.wait(lock, signaled);
    else if (!FCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), signaled))
        return TWaitResult::wrTimeout;
    // An auto-reset event lets exactly one waiter through per SetEvent.
    if (!FManualReset)
        FSignaled = false;
    return TWaitResult::wrSignaled;
}

bool TEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSignaled;
}

bool TMutex::Enter()
{
    const std::thread::id self = std::this_thread::get_id();
    if (FDepth > 0 && FOwner != self)
        return false;
    FOwner = self;
    ++FDepth;
    return true;
}

void TMutex::lock()
{
    std::unique_lock<std::mutex> lock(FLock);
    FReleased.wait(lock, [this] { return Enter(); });
}

bool TMutex::try_lock()
{
    std::lock_guard<std::mutex> lock(FLock);
    return Enter();
}

bool TMutex::TryLockUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(FLock);
    return FReleased.wait_until(lock, deadline, [this] { return Enter(); });
}

void TMutex::unlock()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FDepth == 0 || FOwner != std::this_thread::get_id())
            return;  // not held by this thread: nothing to release
        if (--FDepth > 0)
            return;
        FOwner = std::thread::id();
    }
    FReleased.notify_one();
}
