#include <SDL/SDL.h>

#include <chrono>
#include <thread>

#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/Display.h"
#include "player/display/PauseWake.h"
#include "player/display/PlayerSDL.h"

void PushRefreshEvent(PVideoState AState)
{
    // At most one refresh event is pending; the play thread clears the flag.
    int32_t idle = 0;
    if (AState->Owner->FRefreshHeld || !AState->refresh.compare_exchange_strong(idle, 1))
        return;
    SDL_Event event{};
    event.type = FFRefreshEvent;
    event.user.data1 = AState;
    // A full queue would leave the flag set for good: try again next time.
    if (sdlapi::SDL_PushEvent(&event) != 0)
        AState->refresh = 0;
}

// SDL 1.2 polls its event queue every 10 ms, so the play thread sees a
// refresh event up to 10 ms late whatever the period.
int RefreshThread(PVideoState AState)
{
    while (AState->abort_request != 1) {
        const uint64_t seen = PauseWakeCount(AState);
        if (PausedDisplayIdle(AState)) {
            WaitForPauseWake(AState, seen);
            continue;
        }
        PushRefreshEvent(AState);
        const int ms = AState->audio_st.load() && AState->show_audio != 0
                           ? AState->Owner->Frdftspeed
                           : RefreshPeriodMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return 0;
}
