#pragma once
// Whether the window's thread answers while a command runs and until what
// it set going has ended: the longest gap between two turns of its event
// loop (EventLoopGaps.h), and what the machine withheld from the program's
// threads meanwhile. A test holds the gap to its bound under
// HoldsInRealTime.

#include <QCoreApplication>
#include <functional>
#include <string>

#include "tests/app/support/EventLoopGaps.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RunQueueWait.h"

// The window's thread answers in ABound seconds while ACommand runs and
// until ADone holds (at most ATimeoutSeconds, the events handled
// meanwhile); AWhat names the command in a failure.
inline TRealTimeRun AnswersWithin(double ABound, const std::string& AWhat,
                                  const std::function<void()>& ACommand,
                                  const std::function<bool()>& ADone, int ATimeoutSeconds = 60)
{
    TRunQueueWait waits;
    waits.LongestSinceLast();
    TEventLoopGaps gaps;
    ACommand();
    gaps.Turn();
    while (!ADone() && gaps.Seconds() < ATimeoutSeconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    gaps.Turn();

    TStarvation starvation;
    starvation.Watched = gaps.Seconds();
    starvation.LongestWait = waits.LongestSinceLast();
    if (!ADone())
        return {::testing::AssertionFailure()
                    << AWhat << " did not end within " << ATimeoutSeconds << " s",
                starvation};
    const double gap = gaps.LongestSeconds();
    if (gap > ABound)
        return {::testing::AssertionFailure()
                    << "during " << AWhat << " the window did not answer for " << gap
                    << " s, the bound is " << ABound << " s",
                starvation};
    return {::testing::AssertionSuccess(), starvation};
}
