/*
 * Blanks parts of the display area on the SDL surface. Coordinates are relative to the area and
 * are offset by xleft and ytop. bands_painted and picture_rect remember the last bands, so
 * PaintBandsAround repaints only on a change. A whole-area blank clears the flag, which makes the
 * next picture repaint its bands.
 */
#include "player/display/DisplayArea.h"

#include <SDL/SDL.h>

#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"

namespace {

bool SameRect(const TPictureRect& A, const TPictureRect& B)
{
    return A.x == B.x && A.y == B.y && A.w == B.w && A.h == B.h;
}

// Fills a rectangle of the display area (area coordinates) and shows it.
void FillAreaRect(PVideoState AState, SDL_Surface* AScreen, Uint32 AColour, int32_t AX, int32_t AY,
                  int32_t AW, int32_t AH)
{
    // Empty bands are skipped, for example the side bands of a picture as wide as the area.
    if (AW <= 0 || AH <= 0)
        return;
    SDL_Rect rect{static_cast<Sint16>(AState->xleft + AX), static_cast<Sint16>(AState->ytop + AY),
                  static_cast<Uint16>(AW), static_cast<Uint16>(AH)};
    sdlapi::SDL_FillRect(AScreen, &rect, AColour);
    sdlapi::SDL_UpdateRect(AScreen, rect.x, rect.y, rect.w, rect.h);
}

}  // namespace

void BlankDisplayAreaIfAsked(TPlaybackOwner* APlayer, PVideoState AState)
{
    // The exchange takes the request and clears it in one step, so it is served once even when
    // there is no surface.
    if (AState->clear_display.exchange(0) == 0)
        return;
    auto* screen = static_cast<SDL_Surface*>(APlayer->Fscreen);
    if (!screen)
        return;
    const Uint32 black = sdlapi::SDL_MapRGB(screen->format, 0, 0, 0);
    FillAreaRect(AState, screen, black, 0, 0, AState->width, AState->height);
    // The blank wiped the bands, so the next PaintBandsAround must paint them again.
    AState->bands_painted = false;
}

void PaintBandsAround(TPlaybackOwner* APlayer, PVideoState AState, const TPictureRect& ARect)
{
    if (AState->bands_painted && SameRect(AState->picture_rect, ARect))
        return;
    auto* screen = static_cast<SDL_Surface*>(APlayer->Fscreen);
    if (!screen)
        return;
    const Uint32 black = sdlapi::SDL_MapRGB(screen->format, 0, 0, 0);
    const int32_t right = ARect.x + ARect.w, bottom = ARect.y + ARect.h;
    // The top and bottom bands span the full width, and the side bands only the picture's height,
    // so none overlap. In a 640x480 area with rect {0,60,640,360}, the top band is 640x60 and the
    // bottom band 60 rows from row 420.
    FillAreaRect(AState, screen, black, 0, 0, AState->width, ARect.y);
    FillAreaRect(AState, screen, black, 0, bottom, AState->width, AState->height - bottom);
    FillAreaRect(AState, screen, black, 0, ARect.y, ARect.x, ARect.h);
    FillAreaRect(AState, screen, black, right, ARect.y, AState->width - right, ARect.h);
    AState->picture_rect = ARect;
    AState->bands_painted = true;
}
