#include "engine/hooks/DisplayTurn.h"

#include <climits>
#include <cmath>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Format.h"

namespace {

// Degrees off a multiple of 90 that still count as that multiple: writers
// round the matrix to 16.16 fixed point.
constexpr double QuarterTolerance = 1.0;

int32_t Negated(int32_t value)
{
    return value == INT32_MIN ? INT32_MAX : -value;
}

}  // namespace

TDisplayTurn DisplayTurnOf(const int32_t* matrix)
{
    TDisplayTurn turn;
    if (!matrix)
        return turn;
    // The upper 2x2 part maps the picture; a negative determinant mirrors it.
    const double determinant =
        static_cast<double>(matrix[0]) * matrix[4] - static_cast<double>(matrix[1]) * matrix[3];
    turn.Mirrored = determinant < 0;
    // A mirrored matrix is a mirror left to right followed by a turn: with
    // its first row negated it mirrors the picture back first, and what is
    // left is the turn.
    int32_t turnOnly[9];
    for (int i = 0; i < 9; ++i)
        turnOnly[i] = turn.Mirrored && i < 2 ? Negated(matrix[i]) : matrix[i];
    // Counterclockwise degrees; NaN for a matrix that collapses the picture.
    const double counterClockwise = ffapi::av_display_rotation_get(turnOnly);
    if (std::isnan(counterClockwise) || determinant == 0) {
        turn.Usable = false;
        return turn;
    }
    turn.Degrees = std::fmod(360.0 - std::fmod(counterClockwise, 360.0), 360.0);
    const double quarters = std::nearbyint(turn.Degrees / 90.0);
    turn.Usable = std::fabs(turn.Degrees - quarters * 90.0) <= QuarterTolerance;
    turn.QuarterTurns = turn.Usable ? static_cast<int>(quarters) % 4 : 0;
    return turn;
}

TDisplayTurn StreamDisplayTurn(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* data = ffapi::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return DisplayTurnOf(
        data && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr);
}

const int32_t* FrameDisplayMatrix(const AVFrame* frame)
{
    const AVFrameSideData* data = ffapi::av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
    return data && data->size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data->data)
                                                     : nullptr;
}

TPictureTurn PictureTurn(const AVFrame* frame, TPictureTurn streamTurn, TDisplayTurn* unused)
{
    if (frame->nb_side_data == 0)
        return streamTurn;
    const int32_t* matrix = FrameDisplayMatrix(frame);
    if (!matrix)
        return streamTurn;
    const TDisplayTurn turn = DisplayTurnOf(matrix);
    if (turn.Usable)
        return turn.Turn();
    if (unused)
        *unused = turn;
    return streamTurn;
}

int PictureQuarterTurns(const AVFrame* frame, int streamTurns, TDisplayTurn* unused)
{
    return PictureTurn(frame, {streamTurns, false}, unused).QuarterTurns;
}

std::string UnusedDisplayTurnText(const TDisplayTurn& turn, int fileIndex, int streamIndex)
{
    if (turn.Degrees == 0)
        return Format("Input Stream #%d.%d: the display matrix is not usable; the pictures are "
                      "left as stored",
                      fileIndex, streamIndex);
    return Format("Input Stream #%d.%d: the display matrix turns the pictures by %.1f degrees, "
                  "not a multiple of 90; they are left as stored",
                  fileIndex, streamIndex, turn.Degrees);
}
