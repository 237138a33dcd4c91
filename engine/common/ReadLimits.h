#pragma once
// The limits of the reads of an input through our I/O (UnicodeProtocol.h).

#include <cstdint>

// How much the reads of an input through our I/O may take. Past a limit a
// read ends as at the end of the file.
struct TInputReadLimits {
    int64_t Bytes = -1;    // bytes read in all; negative: no limit
    int64_t ZeroRun = -1;  // zero bytes read in a row; negative: no limit
};
// While an input is opened and described (its header, its stream
// information): a demuxer or parser that searches for its next header byte
// by byte would otherwise read all of a many-GiB tail of zeros, as an
// unfinished download has, before the caller learns anything. A real
// file's opening reads a few MiB and no such run of zeros.
inline constexpr TInputReadLimits OpeningReadLimits{int64_t(64) << 20, int64_t(4) << 20};
// While a conversion reads its input's packets: a run of zeros that gave no
// packet ends the input. A parser that searches the zeros of an unfinished
// download for its next header keeps every byte it has searched, so its
// memory, and the time the reading takes to end once it is stopped, grow
// with the zeros read; a packet of zeros (silence) resets the run
// (InputGavePacket). Larger than a black picture of uncompressed 4K video.
inline constexpr TInputReadLimits RunningReadLimits{-1, int64_t(32) << 20};

// The reads an input may still make under its TInputReadLimits.
struct TReadAllowance {
    TInputReadLimits Limits;
    int64_t Read = 0;     // bytes since the limits were set
    int64_t ZeroRun = 0;  // zero bytes the reads have ended in since the last seek
    bool Reached = false;

    // How many of size bytes the next read may take; 0 when a limit is reached.
    int Allowed(int size);
    void Count(const uint8_t* buffer, int n);
};
