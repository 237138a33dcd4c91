// The play states a player reports, recorded on its event thread.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "player/FFPlay.h"

class TStateLog {
public:
    // Takes the player's state reports (on the event thread, not the main
    // thread). A test that sets its own handler passes the states to Add.
    explicit TStateLog(TCustomPlayer& APlayer)
    {
        APlayer.SetTriggerEventInMainThread(false);
        APlayer.SetOnState([this](TCustomPlayer*, TPlayState AState) { Add(AState); });
    }
    void Add(TPlayState AState)
    {
        std::lock_guard lock(FLock);
        FStates.push_back(AState);
    }
    std::vector<TPlayState> States()
    {
        std::lock_guard lock(FLock);
        return FStates;
    }
    size_t Count()
    {
        std::lock_guard lock(FLock);
        return FStates.size();
    }
    size_t Count(TPlayState AState)
    {
        std::lock_guard lock(FLock);
        return std::count(FStates.begin(), FStates.end(), AState);
    }
    bool Has(TPlayState AState) { return Count(AState) > 0; }

private:
    std::mutex FLock;  // guards FStates
    std::vector<TPlayState> FStates;
};
