#include "engine/hooks/DisplayTurn.h"

#include <cmath>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Format.h"

namespace {

// Degrees off a multiple of 90 that still count as that multiple: writers
// round the matrix to 16.16 fixed point.
constexpr double QuarterTolerance = 1.0;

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
    // Counterclockwise degrees; NaN for a matrix that collapses the picture.
    const double counterClockwise = ffapi::av_display_rotation_get(matrix);
    if (std::isnan(counterClockwise) || determinant == 0) {
        turn.Usable = false;
        return turn;
    }
    turn.Degrees = std::fmod(360.0 - std::fmod(counterClockwise, 360.0), 360.0);
    const double quarters = std::nearbyint(turn.Degrees / 90.0);
    turn.Usable = !turn.Mirrored && std::fabs(turn.Degrees - quarters * 90.0) <= QuarterTolerance;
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

int PictureQuarterTurns(const AVFrame* frame, int streamTurns, TDisplayTurn* unused)
{
    if (frame->nb_side_data == 0)
        return streamTurns;
    const int32_t* matrix = FrameDisplayMatrix(frame);
    if (!matrix)
        return streamTurns;
    const TDisplayTurn turn = DisplayTurnOf(matrix);
    if (turn.Usable)
        return turn.QuarterTurns;
    if (unused)
        *unused = turn;
    return streamTurns;
}

std::string UnusedDisplayTurnText(const TDisplayTurn& turn, int fileIndex, int streamIndex)
{
    if (turn.Mirrored)
        return Format("Input Stream #%d.%d: the display matrix mirrors the pictures; they are "
                      "left as stored",
                      fileIndex, streamIndex);
    if (turn.Degrees == 0)
        return Format("Input Stream #%d.%d: the display matrix is not usable; the pictures are "
                      "left as stored",
                      fileIndex, streamIndex);
    return Format("Input Stream #%d.%d: the display matrix turns the pictures by %.1f degrees, "
                  "not a multiple of 90; they are left as stored",
                  fileIndex, streamIndex, turn.Degrees);
}
