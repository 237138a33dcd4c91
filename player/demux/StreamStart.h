#pragma once
// Where the playback's time line starts, and pictures stamped before their
// stream's start.
//
// Pictures stamped before their stream's start lie outside the stretch an
// edit list plays. When the edit starts on a picture that is not a key
// frame, a demuxer hands out the pictures from the key frame before it on,
// needed to decode it, yet marks only some of them as not to be shown.

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstdint>

#include "player/VideoState.h"

struct AVFormatContext;

// The start of the playback's time line (microseconds): where the sound and
// the pictures start. The library may start the file up to a second earlier
// with a stream that does not play (SCTE-35 cue packets, subtitles): the
// pictures would come that far into the time line, and the position stand
// there at the open. The file's start when it gives one and no sound or
// picture stream tells its own (0 when it gives none).
int64_t PlayedStreamsStart(const AVFormatContext* AContext);

// Marks APacket, a packet of the open video stream in its own stamps, to be
// decoded but not shown when it is stamped before its stream's start. The
// stamps of MPEG program and transport streams may jump back: their packets
// are left as they are.
void DiscardBeforeStreamStart(PVideoState AState, AVPacket& APacket);
