// The positions a player reports, recorded on its event thread.
#pragma once

#include <mutex>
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
        });
    }
    std::vector<int64_t> Positions()
    {
        std::lock_guard lock(FLock);
        return FPositions;
    }

private:
    std::mutex FLock;  // guards FPositions
    std::vector<int64_t> FPositions;
};
