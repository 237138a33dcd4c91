#include <SDL/SDL.h>

#include <chrono>
#include <thread>

#include "engine/SDLApi.h"
#include "player/Display.h"
#include "player/FFPlay.h"

int RefreshThread(PVideoState AState) {
    SDL_Event event{};
    event.type = FF_REFRESH_EVENT;
    event.user.data1 = AState;
    while (AState->abort_request != 1) {
        // At most one refresh event is pending; the play thread clears the flag.
        if (AState->refresh != 1) {
            AState->refresh = 1;
            sdlapi::SDL_PushEvent(&event);
        }
        const int ms = AState->audio_st.load() && AState->show_audio != 0 ? AState->Owner->Frdftspeed : 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return 0;
}

void ToggleStreamPause(PVideoState AState) {
    // The clocks that a resume moves on come with the display.
    AState->paused = AState->paused ? 0 : 1;
}
