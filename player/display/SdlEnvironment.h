#pragma once
// SDL 1.2 takes its drivers and the window it draws into from the process
// environment, read in SDL_Init. Changing the environment while other threads
// run races with their getenv: setenv and unsetenv may move or rewrite the
// variable list under a reader. So SDL's three variables live in buffers of
// ours, put in the environment once, on the main thread before any other
// thread starts; later only the bytes of these buffers change, never the list.

#include <cstdint>

// Puts the buffers in the environment, each holding the value the process
// has then (a driver set by the user or a test keeps being the default).
// Call it at the start of main, after the program's own setenv calls; it runs
// once, and the calls below make it if main did not.
void PrepareSdlEnvironment();

// The drivers the next SDL_Init takes: a driver's name, or an empty name for
// the value PrepareSdlEnvironment found (none: SDL's own choice). Called by
// the thread that starts SDL, while SDL is down, as are the two below.
void SetSdlDrivers(const char* AAudioDriver, const char* AVideoDriver);

// The window the next SDL_Init draws into; without it, SDL opens its own.
void SetSdlWindowId(uint64_t AWindowId);

// Takes the window away again once SDL has started; SDL keeps pointing at
// the value, which stays as it is until the next SetSdlWindowId.
void HideSdlWindowId();
