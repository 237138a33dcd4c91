#pragma once
// Brings the conversion component's termination notifications from its
// dispatcher thread to the main thread, and hands them to the window there
// one at a time, in the order raised.
//
// Runs: the component delivers every notification of one run before the
// first of the next, and ends each run with exactly one final notification
// (task index -1). Counting the finals on the delivering side numbers each
// notification with its run; the window begins a run when it sets out to
// start the component, and only notifications of that run reach it. So the
// late final of a stopped run never touches a run started after it. A run
// the component never ran (refused or stopped while its tasks were being
// made) is ended by the window, so that the numbers keep in step.
//
// Holds: while a hold lives (a Start starting the component, a Stop waiting
// for the workers, the box of a refused Start, the handling of a
// notification), notifications wait in order; the last hold to go lets them
// through from the main-thread queue. Other boxes hold nothing: rows show
// their ends while a box is open.
//
// Threads: Post on any thread; everything else on the main thread only.
// Queued calls hold the shared state weakly: they find nothing once the
// hand-over is gone, and no handler once the receiver is gone.

#include <deque>
#include <functional>
#include <memory>

#include "engine/component/ConvertRecords.h"

class TTerminationHandover {
    struct TState;

public:
    using THandler = std::function<void(const TTerminateInfo& AInfo)>;

    TTerminationHandover();
    TTerminationHandover(const TTerminationHandover&) = delete;
    TTerminationHandover& operator=(const TTerminationHandover&) = delete;
    ~TTerminationHandover();

    // Any thread: a notification as the component raised it.
    void Post(const TTerminateInfo& AInfo);

    // A new run begins: from now on only its notifications are handled.
    // Returns its number (1 for the first run).
    int BeginRun();
    int CurrentRun() const;
    // The run begun last ends before the component ran it. Refused: the
    // run before it is current again, as if it had never begun. Stopped:
    // the earlier runs' notifications stay dropped, and the next run takes
    // this one's number.
    void EndUnstartedRun(bool ARefused);

    // Notifications wait while a hold lives.
    class THold {
    public:
        explicit THold(TTerminationHandover& AOwner);
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
        ~THold();

    private:
        std::shared_ptr<TState> FState;
    };
    [[nodiscard]] THold Hold() { return THold(*this); }

    // Handles the notifications for as long as it lives. An exception from
    // the handler goes to whatever drains the main-thread queue; the
    // notifications after it are handled from a later call.
    class TReceiver {
    public:
        TReceiver(TTerminationHandover& AOwner, THandler AHandler);
        TReceiver(const TReceiver&) = delete;
        TReceiver& operator=(const TReceiver&) = delete;
        ~TReceiver();

    private:
        std::shared_ptr<TState> FState;
    };

private:
    std::shared_ptr<TState> FState;
};
