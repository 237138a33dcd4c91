#pragma once
// What a display matrix (a video stream's or a decoded picture's side data)
// asks of the pictures: how many quarter turns clockwise stand them upright.
// Only turns by a multiple of 90 degrees are carried out; a matrix that
// mirrors the picture or turns it by another angle is left unused.

#include <cstdint>
#include <string>
#include <utility>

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

// The clockwise quarter turns that stand a decoded picture upright: those of
// its own display matrix when it carries a usable one, else streamTurns (its
// stream's). A matrix of its own that is not usable is left in *unused;
// *unused is untouched otherwise. A picture without side data costs no look-up.
int PictureQuarterTurns(const AVFrame* frame, int streamTurns, TDisplayTurn* unused = nullptr);

// The log line for a matrix that is not used (Usable false), naming input
// stream fileIndex.streamIndex.
std::string UnusedDisplayTurnText(const TDisplayTurn& turn, int fileIndex, int streamIndex);

// The picture size once turned: width and height swapped for a quarter or
// three-quarter turn.
inline bool SwapsSides(int quarterTurns)
{
    return (quarterTurns & 1) != 0;
}

// The sides of a picture once turned by quarterTurns.
inline void TurnSides(int quarterTurns, int& width, int& height)
{
    if (SwapsSides(quarterTurns))
        std::swap(width, height);
}

// The sample aspect ratio of a picture once turned by quarterTurns: inverted
// when the sides swap; an unknown one (0) stays unknown.
inline AVRational TurnedSampleAspect(AVRational sampleAspect, int quarterTurns)
{
    return SwapsSides(quarterTurns) && sampleAspect.num != 0
               ? AVRational{sampleAspect.den, sampleAspect.num}
               : sampleAspect;
}
