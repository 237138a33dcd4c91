#pragma once
// What the player asks of SDL: its own event kinds, which the other threads
// post for the play thread, the subsystems it starts, and the flags of its
// surface.

#include <SDL/SDL.h>

#include <cstdint>

// The player's own user events.
inline constexpr uint8_t FF_ALLOC_EVENT = SDL_USEREVENT;        // make a picture overlay
inline constexpr uint8_t FF_REFRESH_EVENT = SDL_USEREVENT + 1;  // refresh pass
inline constexpr uint8_t FF_QUIT_EVENT = SDL_USEREVENT + 2;     // close the playback
inline constexpr uint8_t FF_REOPEN_EVENT = SDL_USEREVENT + 3;   // open the surface anew

// No timer: the player uses no SDL timer, and SDL's timer thread would wake
// every millisecond for as long as SDL runs.
inline constexpr uint32_t PLAYER_SDL_INIT_FLAGS = SDL_INIT_AUDIO | SDL_INIT_VIDEO;
// The surface, and the surface after a resize.
inline constexpr uint32_t PLAYER_SURFACE_FLAGS = SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL;
inline constexpr uint32_t PLAYER_RESIZE_VIDEO_FLAGS = PLAYER_SURFACE_FLAGS | SDL_RESIZABLE;
