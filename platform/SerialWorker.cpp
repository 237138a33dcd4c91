/*
 * Runs queued calls one after another on a thread started with the first Run. Run appends to
 * FCalls under FLock and wakes Loop, which takes the calls in order and hands each continuation to
 * the main thread through MainThread::Synchronize. Finish sets FFinished, drops the queue and
 * joins the thread.
 */
#include "platform/SerialWorker.h"

#include <utility>

#include "platform/MainThread.h"

TSerialWorker::~TSerialWorker()
{
    Finish();
}

void TSerialWorker::Run(std::function<void()> work, std::function<void()> then)
{
    {
        std::lock_guard lock(FLock);
        if (FFinished)
            return;
        FCalls.push_back({std::move(work), std::move(then)});
        if (!FThread.joinable())
            FThread = std::thread([this] { Loop(); });
    }
    FWake.notify_one();
}

void TSerialWorker::Then(std::function<void()> then)
{
    // When idle it runs now; otherwise a call with empty work carries it behind the queue, so it
    // follows the continuations already queued.
    if (Idle()) {
        then();
        return;
    }
    Run({}, std::move(then));
}

bool TSerialWorker::Idle() const
{
    std::lock_guard lock(FLock);
    return !FBusy && FCalls.empty();
}

void TSerialWorker::Finish()
{
    {
        std::lock_guard lock(FLock);
        FFinished = true;
        FCalls.clear();
    }
    FWake.notify_one();
    if (!FThread.joinable())
        return;
    // The call under way may be handing work to the main thread.
    if (MainThread::IsMainThread())
        MainThread::WaitDraining([this] {
            std::lock_guard lock(FLock);
            return FEnded;
        });
    FThread.join();
}

void TSerialWorker::Loop()
{
    for (;;) {
        TCall call;
        {
            std::unique_lock lock(FLock);
            FBusy = false;
            // FBusy is cleared before each wait so that Idle sees the worker free; FFinished wins
            // over any call still queued.
            FWake.wait(lock, [this] { return FFinished || !FCalls.empty(); });
            if (FFinished) {
                FEnded = true;
                return;
            }
            call = std::move(FCalls.front());
            FCalls.pop_front();
            FBusy = true;
        }
        if (call.Work)
            call.Work();
        if (call.Then)
            MainThread::Synchronize([this, &call] {
                // Checked on the main thread just before running, so no continuation starts once
                // Finish has set FFinished.
                bool finished = false;
                {
                    std::lock_guard lock(FLock);
                    finished = FFinished;
                }
                if (!finished)
                    call.Then();
            });
    }
}
