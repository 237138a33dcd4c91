#pragma once
// SDL's environment for test programs that play: sound goes to SDL's disk
// driver at about real time. Each such program sets it in its main, so a run
// by hand behaves as a run under CTest.

#include <cstdlib>

#include "player/display/SdlEnvironment.h"

// The disk driver sleeps this long after each block: one block of 1024
// samples at 44.1 kHz.
inline constexpr const char* DiskAudioDelayMs = "23";

inline void SetSdlTestEnvironment()
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", DiskAudioDelayMs, 1);
    PrepareSdlEnvironment();
}
