#include "player/display/DisplayArea.h"

#include <SDL/SDL.h>

#include "engine/runtime/SDLApi.h"
#include "player/PlayerCore.h"

void BlankDisplayAreaIfAsked(TPlayerCore* APlayer, PVideoState AState)
{
    if (AState->clear_display.exchange(0) == 0)
        return;
    auto* screen = static_cast<SDL_Surface*>(APlayer->Fscreen);
    if (!screen)
        return;
    const Uint32 black = sdlapi::SDL_MapRGB(screen->format, 0, 0, 0);
    SDL_Rect rect{static_cast<Sint16>(AState->xleft), static_cast<Sint16>(AState->ytop),
                  static_cast<Uint16>(AState->width), static_cast<Uint16>(AState->height)};
    sdlapi::SDL_FillRect(screen, &rect, black);
    sdlapi::SDL_UpdateRect(screen, AState->xleft, AState->ytop, AState->width, AState->height);
}
