#pragma once
// Asks the X server about the screen window before SDL is started on it: SDL
// 1.2 takes a stale window id without complaint at start-up and then dies of
// an X error when it makes its surface. libxcb is loaded at run time, like
// every other library of the player.

#include <string>

// True when the window exists; its size is then in AWidth and AHeight.
// False with the reason in AError otherwise (also when there is no X server).
bool QueryScreenWindow(unsigned long AHandle, int& AWidth, int& AHeight, std::string& AError);
