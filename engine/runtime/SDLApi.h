#pragma once
// The SDL 1.2 entry points, bound at run time by the loader (library lbSDL).
// Call them as sdlapi::SDL_Name(...) with the real prototypes; each is null
// until SDL is loaded and bound. The list of names is in engine/runtime/SDLEntries.h.

#include <SDL/SDL.h>

#include "engine/runtime/SDLEntries.h"

namespace sdlapi {
#define SDL_DECLARE_ENTRY(name) extern decltype(&::name) name;
SDL_ENTRIES(SDL_DECLARE_ENTRY, SDL_DECLARE_ENTRY)
#undef SDL_DECLARE_ENTRY
}  // namespace sdlapi
