#pragma once
// What a display matrix (a video stream's or a decoded picture's side data)
// asks of the pictures: how many quarter turns clockwise stand them upright.
// Only turns by a multiple of 90 degrees are carried out; a matrix that
// mirrors the picture or turns it by another angle is left unused.

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

struct TDisplayTurn {
    int QuarterTurns = 0;  // clockwise, 0 to 3
    bool Usable = true;    // false: the matrix asks for something else; no turn
    bool Mirrored = false;
    double Degrees = 0;  // clockwise, as the matrix reads (0 <= Degrees < 360)
};

// The turn of a 3x3 display matrix in 16.16 fixed point; no matrix (null)
// asks for none. An angle within a degree of a multiple of 90 counts as it.
TDisplayTurn DisplayTurnOf(const int32_t* matrix);

// The display matrix of the stream, and of the decoded picture (null when it
// carries none).
TDisplayTurn StreamDisplayTurn(const AVStream* stream);
const int32_t* FrameDisplayMatrix(const AVFrame* frame);

// The log line for a matrix that is not used (Usable false), naming input
// stream fileIndex.streamIndex.
std::string UnusedDisplayTurnText(const TDisplayTurn& turn, int fileIndex, int streamIndex);

// The picture size once turned: width and height swapped for a quarter or
// three-quarter turn.
inline bool SwapsSides(int quarterTurns)
{
    return (quarterTurns & 1) != 0;
}
