#pragma once
// Streams stamped far apart: a file whose pictures are stamped an hour (or a
// thousand hours) after its sound, with nothing in between. Each stream's own
// start is then its zero: the stamps of the streams that start late are
// moved back onto the time line of the stream that starts first, so that
// sound and pictures play together, and positions, seeks and the duration
// follow that time line. The input is positioned by the stream that starts
// first, whose stamps stay as they are.
//
// The sound and the pictures lie apart when the later of the two starts
// more than NoSyncThreshold after the earlier one's content has ended, and
// after a gap longer than that content: a stream that merely comes in late
// (sound that starts after the first pictures) has the other one going on
// up to it.

#include <cstdint>

extern "C" {
#include <libavcodec/packet.h>
}

#include "player/VideoState.h"
#include "player/demux/SeekLanding.h"

// Decides for the open streams at the open, before reading starts (demux
// thread), from the stamps of their first packets: the library may give a
// stream whose packets come late no start of its own. The packets read for
// that are left in AReadAhead for the read loop. Looking at the ends of the
// streams moves the read position; it is put back at the file's start. With
// streams apart the duration becomes that of the longest stream's content.
void JoinStreamTimeLines(PVideoState AState, TSeekLanding& AReadAhead);

// True when the playback's streams lie apart (JoinStreamTimeLines).
bool StreamsStampedApart(PVideoState AState);

// Moves the packet's stamps onto the playback's time line.
void ShiftOntoTimeLine(PVideoState AState, AVPacket& APacket);

// Streams apart: seeks by the stream that starts first to ATarget
// (microseconds on the playback's time line), at or before it when it can,
// else within ALowest to AHighest. FFmpeg's result; negative without streams
// apart.
int SeekApartStreams(PVideoState AState, int64_t ATarget, int64_t ALowest, int64_t AHighest,
                     int AFlags);
