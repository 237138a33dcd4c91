/*
 * Opens or reopens the SDL video surface of a playback. The size comes from the full-screen size,
 * else the player's set screen size, else the filter output rounded down to even, else 640 by 480.
 * The surface the mode call gives is stored on the player, and its size on the record.
 */
#include <SDL/SDL.h>

#include "engine/SDLApi.h"
#include "player/Display.h"
#include "player/FFPlay.h"

namespace {
// Size of a surface when nothing else gives one.
constexpr int DEFAULT_SURFACE_WIDTH = 640;
constexpr int DEFAULT_SURFACE_HEIGHT = 480;
// Hardware surface, asynchronous blit, hardware acceleration.
constexpr uint32_t SURFACE_FLAGS = 0x105;
}  // namespace

int OpenVideoSurface(PVideoState AState, bool AForce) {
    PVideoState is = AState;
    TCustomPlayer* player = is->Owner;
    int w = DEFAULT_SURFACE_WIDTH, h = DEFAULT_SURFACE_HEIGHT;
    uint32_t flags = SURFACE_FLAGS;
    // Full screen counts only when a full-screen width is set; otherwise the window is resizable.
    if (player->Fis_full_screen && player->Ffs_screen_width > 0) {
        w = player->Ffs_screen_width;
        h = player->Ffs_screen_height;
        flags |= SDL_FULLSCREEN;
    } else {
        flags |= SDL_RESIZABLE;
        if (player->Fscreen_width > 0) {
            w = player->Fscreen_width;
            h = player->Fscreen_height;
        } else if (is->out_width > 0) {
            // Clearing the low bit makes the size even, e.g. 721 by 481 becomes 720 by 480.
            w = is->out_width & ~1;
            h = is->out_height & ~1;
        }
    }
    const auto* screen = static_cast<const SDL_Surface*>(player->Fscreen);
    // Unless forced, an existing surface that already matches both the record's size and the
    // wanted size is kept as it is.
    if (!AForce && screen && screen->w == is->width && screen->w == w && screen->h == is->height &&
        screen->h == h)
        return 0;
    SDL_Surface* made = sdlapi::SDL_SetVideoMode(w, h, 0, flags);
    // On failure the player's surface becomes null.
    player->Fscreen = made;
    if (!made) {
        player->ReportError("SDL: could not set video mode.", false);
        return -1;
    }
    // The caption is set only on SDL's own window, where the screen handle is 0.
    if (player->FScreenHandle == 0) sdlapi::SDL_WM_SetCaption("FFPlayer", "FFPlayer");
    is->width = made->w;
    is->height = made->h;
    return 0;
}
