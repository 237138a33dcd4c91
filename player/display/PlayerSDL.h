#pragma once
// What the player asks of SDL: its own event kinds, which the other threads
// post for the play thread, the subsystems it starts, and the flags of its
// surface.

#include <SDL/SDL.h>

#include <cstdint>

// The player's own user events.
inline constexpr uint8_t FFAllocEvent = SDL_USEREVENT;        // make a picture overlay
inline constexpr uint8_t FFRefreshEvent = SDL_USEREVENT + 1;  // refresh pass
inline constexpr uint8_t FFQuitEvent = SDL_USEREVENT + 2;     // close the playback
inline constexpr uint8_t FFReopenEvent = SDL_USEREVENT + 3;   // open the surface anew

// No timer: the player uses no SDL timer, and SDL's timer thread would wake
// every millisecond for as long as SDL runs.
inline constexpr uint32_t PlayerSdlInitFlags = SDL_INIT_AUDIO | SDL_INIT_VIDEO;
// The surface, and the surface after a resize.
inline constexpr uint32_t PlayerSurfaceFlags = SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL;
inline constexpr uint32_t PlayerResizeVideoFlags = PlayerSurfaceFlags | SDL_RESIZABLE;
