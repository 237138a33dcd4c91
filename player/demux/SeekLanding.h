#pragma once
// Where a seek lands. A demuxer that seeks by the time stamps it finds (an
// MPEG program stream) puts the read position at any packet before the
// target, so the first picture that can be decoded lies after it; one that
// seeks in an index it builds while reading may do the same. After a seek
// the demux thread reads ahead to the first key frame of the video stream
// and, while that lies after the target, seeks again further back. The
// packets read ahead then go to the queues as if read afresh, as do those
// the open reads for the streams' first stamps (StreamTimeLines.h).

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

// Whether a target lies past the last picture.
enum class TPastPictures {
    // A picture lasts past it, or none was found to end before it; the
    // read-ahead goes on where the read position stands.
    No,
    // No picture lasts past it to the end of the input.
    Yes,
    // Pictures go on after it, as the sound's place for it showed: the
    // read position was moved, and the seek is carried out again.
    Moved,
};

// Whether any picture from the read-ahead on to the end of the input lasts
// past ATarget (microseconds). Reads ahead on while only sound comes, up to
// a limit past the target (then No). When the read-ahead grows too long
// before it reaches the target (minutes of sound after a key frame), the
// sound stream puts the read position at the target (AFlags: the seek's)
// and the packets from there tell.
TPastPictures PastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget,
                              int AFlags);

// Past the last picture the sound is the clock: positions the input by the
// sound stream at ATarget (microseconds) and keeps of the read-ahead only
// the pictures, which end there. False when the demuxer refuses the place
// (the read-ahead then stays as it is).
bool LandPastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget, int AFlags);

// Forgets the read-ahead (a new seek, or one that failed).
void ClearReadAhead(TReadAhead& AReadAhead);

// True when APacket, an audio packet, is to be dropped for an exact seek.
bool SkipAudioBeforeTarget(PVideoState AState, TReadAhead& AReadAhead, const AVPacket& APacket);
