// The termination dispatcher: one thread hands the component's termination
// notifications to its handler, one at a time and in the order raised.

#include "engine/component/FFmpegVCL.h"

#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"

TTerminateDispatcher::TTerminateDispatcher(TDeliver ADeliver) : FDeliver(std::move(ADeliver))
{}

TTerminateDispatcher::~TTerminateDispatcher()
{
    {
        std::lock_guard lock(FLock);
        FClosing = true;
    }
    FPosted.notify_all();
    if (!FThread)
        return;
    // A handler may be handing work to the main thread: keep its queue moving.
    if (MainThread::IsMainThread())
        MainThread::WaitDraining([this] { return FThread->Finished(); });
    FThread->WaitFor();
}

void TTerminateDispatcher::Post(TTerminateInfo AInfo)
{
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(std::move(AInfo));
        if (!FThread) {
            FThread = std::make_unique<TThread>([this](TThread&) { Run(); });
            FThread->Resume();
        }
    }
    FPosted.notify_one();
}

void TTerminateDispatcher::Run()
{
    for (;;) {
        TTerminateInfo info;
        {
            std::unique_lock lock(FLock);
            FPosted.wait(lock, [this] { return FClosing || !FQueue.empty(); });
            if (FQueue.empty())
                return;
            info = std::move(FQueue.front());
            FQueue.pop_front();
        }
        // A failing handler must not end the deliveries that follow.
        try {
            FDeliver(info);
        } catch (const std::exception& e) {
            GetFFLogger().Log(this, llQuiet, e.what());
        }
    }
}
