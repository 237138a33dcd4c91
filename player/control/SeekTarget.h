#pragma once
// Where the player's seek operations ask the demux thread to go: a position
// and the signed distance from where playback is (the demux thread derives
// its seek window from it), in microseconds or, for byte seeks, in bytes.

#include <cstdint>

#include "engine/common/FFUtils.h"

struct TSeekTarget {
    int64_t Pos = 0;
    int64_t Rel = 0;
};

// To APTS, microseconds from the start of the playback's time line (a byte
// position with sfByte). ADuration and AStartTime are the time line's,
// AV_NOPTS_VALUE when unknown: the target is limited to the duration and
// moved by the start time. Rel is 1 for APTS <= 0 and 0 otherwise.
TSeekTarget AbsoluteSeekTarget(int64_t APTS, TSeekFlags AFlags, int64_t ADuration,
                               int64_t AStartTime);

// By ADelta seconds from AClock (the master clock, seconds of stream time);
// with sfByte by about as many bytes from ABytePos at ABitRate (bit/s; 0 when
// unknown, then 180,000 bytes a second are assumed). Nothing limits the target.
TSeekTarget RelativeSeekTarget(double ADelta, TSeekFlags AFlags, double AClock, int64_t ABitRate,
                               int64_t ABytePos);
