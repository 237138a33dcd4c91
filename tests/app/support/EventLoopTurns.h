#pragma once
// Whether the window's thread answers while a command runs and until what
// it set going has ended: the longest gap between two turns of its event
// loop (EventLoopGaps.h), and what the machine withheld from the program's
// threads meanwhile; or while it has nothing to do of its own and the
// program's other threads take every core. A test holds the gap to its
// bound under HoldsInRealTime.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <string>
#include <unistd.h>

#include "tests/app/support/EventLoopGaps.h"
#include "tests/engine/support/ThreadWait.h"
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

// The window's thread, with nothing to do of its own, answers in ABound
// seconds for ASeconds while ARunning holds: its event loop waits for events
// as the program's does, and a timer that fires every 5 ms measures the
// longest time it went without turning. The program's other threads are
// busy (a conversion on every core) and wait for processors all the time,
// so only the window's thread is watched: the machine starved the run when,
// in that longest gap, the window's thread stood ready to run without a
// processor. AWhat names what runs in a failure.
inline TRealTimeRun IdleAnswersWithin(double ABound, const std::string& AWhat,
                                      const std::function<bool()>& ARunning, double ASeconds)
{
    const pid_t window = gettid();
    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = 0, longest = 0;
    double waitedAtTurn = ThreadWaitedSeconds(window);
    double waitedInLongest = 0;
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double waited = ThreadWaitedSeconds(window);
        if (now - lastTurn > longest) {
            longest = now - lastTurn;
            waitedInLongest = waited - waitedAtTurn;
        }
        lastTurn = now;
        waitedAtTurn = waited;
        if (!ARunning() || now > ASeconds * 1e9)
            loop.quit();
    });
    ticks.start();
    loop.exec();

    TStarvation starvation;
    starvation.Watched = clock.elapsed() / 1000.0;
    starvation.LongestWait = waitedInLongest;
    if (starvation.Watched < ASeconds)
        return {::testing::AssertionFailure()
                    << AWhat << " ended after " << starvation.Watched
                    << " s, before the window was watched for " << ASeconds << " s",
                starvation};
    if (longest / 1e9 > ABound)
        return {::testing::AssertionFailure()
                    << "while " << AWhat << " the window did not answer for " << longest / 1e9
                    << " s, the bound is " << ABound << " s",
                starvation};
    return {::testing::AssertionSuccess(), starvation};
}
