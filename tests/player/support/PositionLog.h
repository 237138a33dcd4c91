// The positions a player reports, recorded on its event thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "player/FFPlay.h"

class TPositionLog {
public:
    // Takes the player's position reports; they arrive on the event thread
    // once the player delivers its events there (TStateLog sets it so).
    explicit TPositionLog(TCustomPlayer& APlayer)
    {
        APlayer.SetOnPosition([this](TCustomPlayer*, int64_t APts) {
            std::lock_guard lock(FLock);
            FPositions.push_back(APts);
            FTimes.push_back(WallSeconds());
        });
    }
    std::vector<int64_t> Positions()
    {
        std::lock_guard lock(FLock);
        return FPositions;
    }
    // Each position (seconds) with the wall clock (WallSeconds) of its report.
    std::vector<std::pair<double, double>> TimedPositions()
    {
        std::lock_guard lock(FLock);
        std::vector<std::pair<double, double>> timed;
        for (size_t i = 0; i < FPositions.size(); ++i)
            timed.emplace_back(FTimes[i], FPositions[i] / 1000000.0);
        return timed;
    }

    static double WallSeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    std::mutex FLock;  // guards FPositions and FTimes
    std::vector<int64_t> FPositions;
    std::vector<double> FTimes;
};

// How fast the positions reported between the wall-clock times AFrom and ATo
// rose against the wall clock (least squares); 0 with fewer than two.
inline double PositionSlope(const std::vector<std::pair<double, double>>& ATimed, double AFrom,
                            double ATo)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [wall, position] : ATimed) {
        if (wall < AFrom || wall > ATo)
            continue;
        const double x = wall - AFrom;
        n += 1;
        sx += x;
        sy += position;
        sxx += x * x;
        sxy += x * position;
    }
    const double spread = n * sxx - sx * sx;
    return n < 2 || spread <= 0 ? 0.0 : (n * sxy - sx * sy) / spread;
}

// The positions reported between AFrom and ATo rose by a second a second of
// the wall clock, within 3 %.
inline ::testing::AssertionResult
RiseWithTheWallClock(const std::vector<std::pair<double, double>>& ATimed, double AFrom, double ATo)
{
    const double slope = PositionSlope(ATimed, AFrom, ATo);
    if (slope < 0.97 || slope > 1.03)
        return ::testing::AssertionFailure()
               << "the positions rose by " << slope << " s a second of the wall clock";
    return ::testing::AssertionSuccess();
}
