#pragma once
// Stop of a batch run, from "停止" to the commands back, and the order of
// its steps. Begin holds the run's termination notifications and runs the
// window's part that stops at once; then the component is stopped and
// waited for on a worker of the stop's own, the player after it, and a
// second later the stop ends: the tasks cleared and the commands back, the
// rows of a Start it ended before the queue started reported as stopped,
// and the held notifications let through.
//
// Threads: main thread only; the component's stop runs on the worker.

#include <QObject>
#include <functional>
#include <optional>

#include "app/batch/TerminationHandover.h"
#include "platform/SerialWorker.h"

class TBatchStop {
public:
    struct TSteps {
        // At once, with the notifications held: the rows of a Start it
        // ended before the queue started, if it ended one.
        std::function<std::optional<int>()> AtOnce;
        // On the worker: stops the component and waits for its tasks.
        std::function<void()> StopComponent;
        // Stops the player, then runs its argument on the main thread.
        std::function<void(std::function<void()> then)> StopPlayer;
        // The end: the tasks cleared, the commands back.
        std::function<void()> ClearTasks;
        // A termination the stop reports itself (row -1: the run's end).
        std::function<void(const TTerminateInfo& info)> Report;
    };

    TBatchStop(TTerminationHandover& handover, TSteps steps);

    // Nothing while a stop is under way.
    void Begin();
    // From Begin until the tasks are cleared.
    bool UnderWay() const { return FUnderWay; }
    // The window closes: the wait for the component ends, and no later step
    // runs.
    void Finish();
    // The stop is dropped: the notifications held go (to no one, once the
    // window has let go of them).
    void Forget();

private:
    void End();

    TTerminationHandover& FHandover;
    const TSteps FSteps;
    bool FUnderWay = false;
    std::optional<TTerminationHandover::THold> FHold;
    std::optional<int> FUnstarted;
    // The second's wait ends with this object.
    QObject FTimerContext;
    // Last, so that it goes first, before what its calls use.
    TSerialWorker FCalls;
};
