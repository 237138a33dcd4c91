#include "app/batch/BatchStop.h"

#include <QTimer>
#include <chrono>
#include <utility>

#include "vcl/core/Application.h"

namespace {

// From the player's stop to the end of the stop.
constexpr std::chrono::milliseconds EndDelay(1000);

}  // namespace

TBatchStop::TBatchStop(TTerminationHandover& handover, TSteps steps)
    : FHandover(handover), FSteps(std::move(steps))
{}

void TBatchStop::Begin()
{
    if (FUnderWay)
        return;
    FUnderWay = true;
    // The stopped run's notifications wait until the tasks are cleared (End).
    FHold.emplace(FHandover);
    FUnstarted = FSteps.AtOnce();
    // The waits run off the window's thread, one step after the other.
    FCalls.Run(FSteps.StopComponent, [this] {
        FSteps.StopPlayer([this] {
            QTimer::singleShot(EndDelay, &FTimerContext,
                               [this] { GuardUserEvent([this] { End(); }); });
        });
    });
}

void TBatchStop::End()
{
    // The window closed meanwhile.
    if (!FUnderWay)
        return;
    FSteps.ClearTasks();
    FUnderWay = false;
    if (const std::optional<int> unstarted = std::exchange(FUnstarted, std::nullopt)) {
        for (int i = 0; i < *unstarted; ++i)
            FSteps.Report({i, false, false, {}});
        FSteps.Report({-1, true, false, {}});
    }
    FHold.reset();
}

void TBatchStop::Finish()
{
    FCalls.Finish();
}

void TBatchStop::Forget()
{
    FUnderWay = false;
    FHold.reset();
    FUnstarted.reset();
}
