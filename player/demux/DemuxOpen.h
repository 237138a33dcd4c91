#pragma once
// Opening a playback's input: the file and its stream information, the
// streams chosen and their decoders opened, the start time sought.

#include <string>

#include "player/VideoState.h"

// Opens the input and the streams. 0 when opened, -1 when the thread fails
// (the reason is in the player's LastErrMsg then).
int OpenInput(PVideoState AState, TPlayerCore* APlayer, const std::string& AName);
