#pragma once
// The longest the window's thread went without turning its event loop, the
// time in which a click or a repaint waits: a timer that fires at every turn
// notes the gaps between turns from the moment this is made.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class TEventLoopGaps {
public:
    TEventLoopGaps()
    {
        QObject::connect(&FTurns, &QTimer::timeout, [this] { Turn(); });
        FTurns.setInterval(0);
        FTurns.start();
        FClock.start();
    }

    // A turn now: after a call made outside the loop, the time it took.
    void Turn()
    {
        const qint64 now = FClock.elapsed();
        FLongest = std::max(FLongest, now - FLastTurn);
        FLastTurn = now;
    }
    double LongestSeconds() const { return FLongest / 1000.0; }
    double Seconds() const { return FClock.elapsed() / 1000.0; }

private:
    QTimer FTurns;
    QElapsedTimer FClock;
    qint64 FLastTurn = 0;
    qint64 FLongest = 0;
};
