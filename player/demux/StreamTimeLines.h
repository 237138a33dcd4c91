#pragma once
// Streams stamped far apart: a file whose pictures are stamped an hour (or a
// thousand hours) after its sound, with nothing in between. The rule, whole,
// with where each part of it is applied:
//
// - Which streams lie apart (the open, JoinStreamTimeLines): the sound and
//   the pictures lie apart when the later of the two starts more than
//   NoSyncThreshold after the earlier one's content has ended, and after a
//   gap longer than that content. A stream that merely comes in late (sound
//   that starts after the first pictures) has the other one going on up to
//   it and is left as it is. The streams that start with the late one go
//   with it.
// - One time line (the read loop, ShiftOntoTimeLine): each stream's own
//   start is its zero. The stamps of the streams that start late are moved
//   back onto the time line of the stream that starts first, whose stamps
//   stay as they are, so that sound and pictures play together; positions
//   and the duration (that of the longest stream's content) follow that
//   time line.
// - Where the input is put (SeekApartStreams; SeekOnTimeLine and
//   SeekAtOrBefore for the open's start time, the track switch's rewind and
//   the open's own look at the ends): by the stream that starts first, on
//   whose time line the places are; the library's own seek goes by a stream
//   of its choice, which may be a late one, whose stamps were not moved.
// - A seek in time of a file with moving pictures (TSeek::CarryOut,
//   player/demux/DemuxSeek.cpp) is exact: the late stream's pictures lie
//   wherever the first stream puts the input, so no key frame is landed on,
//   and the pictures and sound before the target are passed over.

#include <cstdint>

extern "C" {
#include <libavcodec/packet.h>
}

#include "player/VideoState.h"
#include "player/demux/ReadAhead.h"

// Decides for the open streams at the open, before reading starts (demux
// thread), from the stamps of their first packets: the library may give a
// stream whose packets come late no start of its own. The packets read for
// that are left in AReadAhead for the read loop. Looking at the ends of the
// streams moves the read position; it is put back at the file's start. With
// streams apart the duration becomes that of the longest stream's content.
void JoinStreamTimeLines(PVideoState AState, TReadAhead& AReadAhead);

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
// Seeks to ATarget within ALowest to AHighest: by the stream that starts
// first when the streams lie apart, else by the library's choice of stream.
// FFmpeg's result.
int SeekOnTimeLine(PVideoState AState, int64_t ATarget, int64_t ALowest, int64_t AHighest,
                   int AFlags);
// Seeks to APlace or the nearest place before it that the input offers (by
// SeekOnTimeLine, else backwards to a key frame). FFmpeg's result.
int SeekAtOrBefore(PVideoState AState, int64_t APlace);
