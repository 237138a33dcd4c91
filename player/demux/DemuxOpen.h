#pragma once
// Opening a playback's input: the file and its stream information, the
// streams chosen and their decoders opened, the start time sought.

#include <string>

#include "player/VideoState.h"
#include "player/demux/ReadAhead.h"

// Opens the input and the streams. 0 when opened, -1 when the thread fails
// (the reason is in the player's LastErrMsg then). The packets read while
// opening are left in AReadAhead, to be read first.
int OpenInput(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName,
              TReadAhead& AReadAhead);
