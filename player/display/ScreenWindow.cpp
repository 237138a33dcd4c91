// Starting SDL on the owner's window. On X11 the window is named to SDL by
// SDL_WINDOWID; the owner's widget keeps its input and tells SDL of resizes
// and exposes itself, so no message routing is needed here.
#include "player/display/ScreenWindow.h"

#include <SDL/SDL.h>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/display/PlayerSDL.h"
#include "player/display/ScreenWindowProbe.h"
#include "player/display/SdlEnvironment.h"

bool InitSDL(HWND AScreenHandle, std::string& AReason)
{
    if (AScreenHandle != 0) {
        // A stale window passes SDL_Init and kills the process later, when
        // the surface is made: refuse it now.
        int width = 0, height = 0;
        if (!QueryScreenWindow(AScreenHandle, width, height, AReason))
            return false;
        SetSdlWindowId(AScreenHandle);
    }
    const bool started = sdlapi::SDL_Init(PlayerSdlInitFlags) == 0;
    if (!started)
        AReason = sdlapi::SDL_GetError();
    if (AScreenHandle != 0) {
        char name[257];
        if (sdlapi::SDL_AudioDriverName(name, sizeof name))
            ffapi::av_log(nullptr, AV_LOG_DEBUG, "using audio driver: %s\n", name);
        if (sdlapi::SDL_VideoDriverName(name, sizeof name))
            ffapi::av_log(nullptr, AV_LOG_DEBUG, "using video driver: %s\n", name);
        // SDL reads it once in SDL_Init; it must not reach anything else.
        HideSdlWindowId();
    }
    return started;
}
