#pragma once
// Names the window SDL 1.2 draws into for the span of one SDL_Init: the
// variable SDL_WINDOWID is set on construction and removed on destruction,
// so no later SDL start inherits it. Free of Qt, for the player's start-up.

#include <cstdlib>
#include <string>

class TScopedSdlWindowId {
public:
    explicit TScopedSdlWindowId(unsigned long windowId)
    {
        setenv("SDL_WINDOWID", std::to_string(windowId).c_str(), 1);
    }
    TScopedSdlWindowId(const TScopedSdlWindowId&) = delete;
    TScopedSdlWindowId& operator=(const TScopedSdlWindowId&) = delete;
    ~TScopedSdlWindowId() { unsetenv("SDL_WINDOWID"); }
};
