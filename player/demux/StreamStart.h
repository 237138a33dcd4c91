#pragma once
// Pictures stamped before their stream's start (the playback's time line
// starts where engine/common/PlayedStreamsStart.h says).
//
// They lie outside the stretch an edit list plays. When the edit starts on a picture that is not a
// key frame, a demuxer hands out the pictures from the key frame before it on, needed to decode it,
// yet marks only some of them as not to be shown.

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstdint>

#include "player/VideoState.h"

// Marks APacket, a packet of the open video stream in its own stamps, to be
// decoded but not shown when it is stamped before its stream's start. The
// stamps of MPEG program and transport streams may jump back: their packets
// are left as they are.
void DiscardBeforeStreamStart(PVideoState AState, AVPacket& APacket);
