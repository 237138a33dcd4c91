#pragma once
// The demux thread's read-ahead: packets read before the read loop takes
// them, so that a seek can look where it landed (SeekLanding.h,
// PastLastPicture.h) and the open at the streams' first stamps
// (StreamTimeLines.h). The read loop then takes them as if read afresh.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/common/MediaOwners.h"

struct AVFormatContext;
struct AVPacket;
struct TVideoState;
using PVideoState = TVideoState*;

struct TReadAhead {
    // Packets read ahead, handed out from Next to Count before the read
    // loop reads on; the packets are kept for the next seek.
    std::vector<TAVPacketPtr> Packets;
    size_t Next = 0;
    size_t Count = 0;
    // The read result that ended the look-ahead (end of file, an error),
    // handed out after the packets; 0 when none.
    int PendingError = 0;
    // An exact seek: audio packets that end at or before this time
    // (microseconds of stream time) are dropped; AV_NOPTS_VALUE when none.
    int64_t AudioSkipUntil = AV_NOPTS_VALUE;
    // Whether the read loop has been given video packets, and whether any
    // carried a stamp: a raw H.264 stream's carry none, and the demuxer
    // finds no time in it but by reading it to its end.
    bool VideoRead = false;
    bool VideoStamped = false;
    // A seek landed past the last picture (LandPastLastPicture): the end of
    // the pictures is handed out after the read-ahead, and the pictures the
    // demuxer gives from the sound's place on (stored after it) are passed
    // over until the next seek.
    bool EndPictures = false;
    bool PicturesOver = false;
};

// Reads the next packet onto the end of the read-ahead and returns it; null
// when the input ended or failed (the read's result becomes PendingError),
// or the playback is being closed.
const AVPacket* ReadPacketAhead(PVideoState AState, TReadAhead& AReadAhead);

// The next packet: the read-ahead first, then the demuxer's. The result of
// av_read_frame.
int ReadNextPacket(PVideoState AState, TReadAhead& AReadAhead, AVPacket* APacket);

// True when video packets have been read and none carried a stamp.
bool VideoUnstamped(const TReadAhead& AReadAhead);

// Forgets the read-ahead (a new seek, or one that failed).
void ClearReadAhead(TReadAhead& AReadAhead);

// True when APacket, an audio packet, is to be dropped for an exact seek.
bool SkipAudioBeforeTarget(PVideoState AState, TReadAhead& AReadAhead, const AVPacket& APacket);

// The packet's time in microseconds: its time stamp, else its decoding
// stamp; AV_NOPTS_VALUE without either.
int64_t PacketTime(const AVFormatContext* AContext, const AVPacket& APacket);
