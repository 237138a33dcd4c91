/*
 * Makes or resizes the SDL surface and draws each frame into it. OpenVideoSurface computes the
 * wanted size with SurfaceSize and calls SDL_SetVideoMode only when forced or when the size has
 * changed. UpdateDisplay makes sure a surface exists, then draws the audio view or the picture.
 * Both functions share the owner's Fscreen and the state's width and height.
 */
#include <SDL/SDL.h>

#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/Display.h"
#include "player/display/PictureRect.h"
#include "player/display/PlayerSDL.h"

int OpenVideoSurface(PVideoState AState, bool AForce)
{
    TPlaybackOwner* player = AState->Owner;
    // The filter graph's pictures, once the decoder has made one.
    const TSurfaceSizeSources sources{player->Fis_full_screen,   player->Ffs_screen_width,
                                      player->Ffs_screen_height, player->Fscreen_width,
                                      player->Fscreen_height,    AState->out_width,
                                      AState->out_height};
    int32_t w = 0, h = 0;
    SurfaceSize(sources, w, h);
    auto* screen = static_cast<SDL_Surface*>(player->Fscreen);
    // The surface is kept only when it matches both the computed size and the size stored in the
    // state. A 640x480 surface with w, h and the state all at 640x480 returns at once, while a new
    // output size of 800x600 sets a new mode.
    if (!AForce && screen && screen->w == AState->width && screen->w == w &&
        screen->h == AState->height && screen->h == h)
        return 0;
    const uint32_t flags =
        PlayerSurfaceFlags | (player->Fis_full_screen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    screen = sdlapi::SDL_SetVideoMode(w, h, 0, flags);
    // Fscreen is stored even when it is null, so UpdateDisplay tries again on the next frame.
    player->Fscreen = screen;
    if (!screen) {
        player->ReportError("SDL: could not set video mode.", false);
        return -1;
    }
    if (player->FScreenHandle == 0)
        sdlapi::SDL_WM_SetCaption("FFPlayer", "FFPlayer");
    AState->width = screen->w;
    AState->height = screen->h;
    AState->bands_painted = false;
    return 0;
}

void UpdateDisplay(PVideoState AState)
{
    TPlaybackOwner* player = AState->Owner;
    if (!player->Fscreen)
        OpenVideoSurface(AState, false);
    // Without a surface nothing is drawn; the next frame tries again.
    if (!player->Fscreen)
        return;
    // The audio view wins whenever an audio stream exists and show_audio is nonzero, even when
    // there is video.
    if (AState->audio_st.load() && AState->show_audio != 0)
        DisplayAudio(AState);
    else if (AState->video_st.load())
        DisplayPicture(AState);
}
