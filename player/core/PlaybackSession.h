#pragma once
// Opening and closing one playback: the record, its demux and refresh
// threads.

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "player/VideoState.h"

struct TPlayerCore;

// Opens AFileName as a new playback of APlayer and publishes it in the
// player's FVideoState. False with the reason in the player's LastErrMsg.
bool OpenSession(TPlayerCore* APlayer, const std::u16string& AFileName,
                 const AVInputFormat* AFormat, bool APaused);
// Ends the playback's threads; returns when all have ended. The record stays
// for the caller to free.
void CloseSession(PVideoState AState);
