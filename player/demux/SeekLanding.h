#pragma once
// Where a seek lands. A demuxer that seeks by the time stamps it finds (an
// MPEG program stream) puts the read position at any packet before the
// target, so the first picture that can be decoded lies after it; one that
// seeks in an index it builds while reading may do the same. After a seek
// the demux thread reads ahead (ReadAhead.h) to the first key frame of the
// video stream and, while that lies after the target, seeks again further
// back.

#include <cstdint>

#include "player/demux/ReadAhead.h"

// Puts the read position at the file's first packet, by bytes. False when
// the demuxer cannot seek by bytes.
bool SeekToFirstPacket(AVFormatContext* AContext);

// After a seek to ATarget (microseconds of stream time) with a video stream
// open: reads ahead to the first video key frame, seeks again further back
// (never before ALowest) while that frame lies after the target or, in an
// MPEG program or transport stream, lacks its time stamp, and drops the
// video packets before it, which nothing could decode. A place before the
// file's start that the demuxer refuses is read from its first packet. From a key frame at
// or before the target it reads on to the last one there. A target at the
// file's start is reached from before it: the first key frame's decoding
// stamp may lie before the start, and a demuxer may seek by decoding stamps.
// Reading from the video's first picture, the first key frame found is the
// file's.
// The time of the key frame it settled on (microseconds), AV_NOPTS_VALUE when
// it found none.
int64_t SettleOnKeyFrame(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget,
                         int64_t ALowest, int AFlags);
