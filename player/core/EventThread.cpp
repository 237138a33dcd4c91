// The event thread: hands the queued position and state reports to the
// owner's handlers, on the main thread when TriggerEventInMainThread is set.
#include "platform/MainThread.h"
#include "player/core/PlayerCore.h"

void TPlayerCore::DeliverPosition()
{
    // The handler is taken from its slot on each report, so one the owner swaps in meanwhile
    // serves the next report; with none set, nothing is called.
    if (const auto handler = FOnPosition.Get())
        (*handler)(&Player, FEventPTS);
}

void TPlayerCore::DeliverState()
{
    if (const auto handler = FOnState.Get())
        (*handler)(&Player, FEventState);
}

void TPlayerCore::EventThreadExecute()
{
    for (;;) {
        const TPlayEventItem item = FPlayEvent.Pop();
        if (item.Kind == PlayEventPosition) {
            FEventPTS = item.Value;
            if (FTriggerEventInMainThread)
                MainThread::Synchronize([this] { DeliverPosition(); });
            else
                DeliverPosition();
        } else if (item.Kind == PlayEventState) {
            // The queued value carries the state as an integer; it is narrowed to 32 bits before
            // it becomes a TPlayState.
            FEventState = static_cast<TPlayState>(static_cast<int32_t>(item.Value));
            if (FTriggerEventInMainThread)
                MainThread::Synchronize([this] { DeliverState(); });
            else
                DeliverState();
            // The loop ends once a psStop report has been delivered, so FinishPlayThreads can then
            // join this thread.
            if (FEventState == psStop)
                return;
        } else if (item.Kind == PlayEventQuit) {
            return;
        }
        FPlayEvent.WaitPending();
    }
}
