#include "platform/Sync.h"

TEvent::TEvent(bool manualReset, bool initialState)
    : FManualReset(manualReset), FSignaled(initialState)
{}

void TEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FSignaled = true;
    }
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
    if (timeoutMs == INFINITE_WAIT)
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
