#pragma once
// What a display matrix (a video stream's or a decoded picture's side data)
// asks of the pictures: mirrored left to right or not, then turned clockwise
// by quarter turns, they stand upright. Only turns by a multiple of 90
// degrees are carried out; a matrix that turns the picture by another angle
// is left unused.

#include <cstdint>
#include <string>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

// What stands a picture upright: a mirror left to right first (Mirror), then
// QuarterTurns clockwise (0 to 3).
struct TPictureTurn {
    int QuarterTurns = 0;
    bool Mirror = false;

    bool operator==(const TPictureTurn&) const = default;
    // Whether the picture changes at all.
    bool Any() const { return QuarterTurns != 0 || Mirror; }
};

struct TDisplayTurn {
    int QuarterTurns = 0;   // clockwise, 0 to 3, after the mirror
    bool Usable = true;     // false: the matrix asks for something else; nothing is done
    bool Mirrored = false;  // mirrored left to right first
    double Degrees = 0;     // clockwise after the mirror, as the matrix reads (0 <= Degrees < 360)

    TPictureTurn Turn() const { return {QuarterTurns, Mirrored}; }
};

// The turn of a 3x3 display matrix in 16.16 fixed point; no matrix (null)
// asks for none. An angle within a degree of a multiple of 90 counts as it.
TDisplayTurn DisplayTurnOf(const int32_t* matrix);

// The display matrix of the stream, and of the decoded picture (null when it
// carries none).
TDisplayTurn StreamDisplayTurn(const AVStream* stream);
const int32_t* FrameDisplayMatrix(const AVFrame* frame);

// What stands a decoded picture upright: its own display matrix when it
// carries a usable one, else streamTurn (its stream's). A matrix of its own
// that is not usable is left in *unused; *unused is untouched otherwise. A
// picture without side data costs no look-up.
TPictureTurn PictureTurn(const AVFrame* frame, TPictureTurn streamTurn,
                         TDisplayTurn* unused = nullptr);

// The clockwise quarter turns alone of PictureTurn, for callers that turn
// without mirroring.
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
// when the sides swap; an unknown one (0) stays unknown. A mirror keeps both.
inline AVRational TurnedSampleAspect(AVRational sampleAspect, int quarterTurns)
{
    return SwapsSides(quarterTurns) && sampleAspect.num != 0
               ? AVRational{sampleAspect.den, sampleAspect.num}
               : sampleAspect;
}
