#include "engine/runtime/SDLApi.h"

#include "engine/runtime/FFmpegLoader.h"

namespace sdlapi {
#define SDL_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
SDL_ENTRIES(SDL_DEFINE_ENTRY, SDL_DEFINE_ENTRY)
#undef SDL_DEFINE_ENTRY

static void Fixup(const std::string& libName, void* handle)
{
    SDL_ENTRIES(MORVIK_BIND_FUNCTION, MORVIK_BIND_VARIABLE)
}
static void Unfix()
{
    SDL_ENTRIES(MORVIK_CLEAR_ENTRY, MORVIK_CLEAR_ENTRY)
}

// SDL 1.2 has no version entry point of the FFmpeg kind; its soname fixes it.
const TLibraryBinding Binding{Fixup, Unfix, nullptr};
}  // namespace sdlapi
