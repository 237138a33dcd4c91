#pragma once
// Starting SDL on the owner's window.

#include <string>

#include "player/PlayerTypes.h"

// Starts SDL on the window (checked first; 0: SDL's own window); false with
// the reason.
bool InitSDL(HWND AScreenHandle, std::string& AReason);
