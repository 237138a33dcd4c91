// What a display matrix asks of the pictures: quarter turns are taken, with
// the counterclockwise reading of the matrix made clockwise, a mirror left to
// right first where the matrix mirrors; other angles are left unused and said
// so.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/hooks/DisplayTurn.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// The matrix that shows a stored picture turned by ADegrees clockwise, in
// 16.16 fixed point (the form files carry).
struct TMatrix {
    int32_t M[9] = {};
};

TMatrix Clockwise(double ADegrees)
{
    const double r = ADegrees * M_PI / 180;
    const auto fixed = [](double AValue) {
        return static_cast<int32_t>(std::lrint(AValue * 65536));
    };
    TMatrix m;
    m.M[0] = fixed(std::cos(r));
    m.M[1] = fixed(std::sin(r));
    m.M[3] = fixed(-std::sin(r));
    m.M[4] = fixed(std::cos(r));
    m.M[8] = 1 << 30;
    return m;
}

// The same, seen in a mirror (its first column negated).
TMatrix Mirrored(double ADegrees)
{
    TMatrix m = Clockwise(ADegrees);
    m.M[0] = -m.M[0];
    m.M[3] = -m.M[3];
    return m;
}

TEST(DisplayTurn, QuarterTurnsAreTakenOtherMatricesAreNot)
{
    struct TCase {
        const char* Name;
        TMatrix Matrix;
        bool Usable;
        int QuarterTurns;
        bool Mirrored = false;
    };
    // A mirror seen after a clockwise turn is the same mirror before the
    // turn back.
    const TCase cases[] = {
        {"none", Clockwise(0), true, 0},
        {"90", Clockwise(90), true, 1},
        {"180", Clockwise(180), true, 2},
        {"270", Clockwise(270), true, 3},
        {"-90 is 270", Clockwise(-90), true, 3},
        {"rounded 90", Clockwise(90.4), true, 1},
        {"rounded 0", Clockwise(-0.6), true, 0},
        {"45", Clockwise(45), false, 0},
        {"93", Clockwise(93), false, 0},
        {"mirror", Mirrored(0), true, 0, true},
        {"mirror turned", Mirrored(90), true, 3, true},
        {"mirror upside down", Mirrored(180), true, 2, true},
        {"mirror turned back", Mirrored(270), true, 1, true},
        {"mirror at 45", Mirrored(45), false, 0, true},
        {"all zero", TMatrix{}, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDisplayTurn turn = DisplayTurnOf(c.Matrix.M);
        EXPECT_EQ(turn.Usable, c.Usable);
        EXPECT_EQ(turn.QuarterTurns, c.QuarterTurns);
        EXPECT_EQ(turn.Mirrored, c.Mirrored);
    }
    EXPECT_TRUE(DisplayTurnOf(nullptr).Usable);
    EXPECT_EQ(DisplayTurnOf(nullptr).QuarterTurns, 0);
}

TEST(DisplayTurn, APicturesOwnUsableMatrixGoesBeforeItsStreams)
{
    struct TCase {
        const char* Name;
        std::optional<TMatrix> Own;  // none: the picture carries no matrix
        TPictureTurn Stream;
        TPictureTurn Turn;
        bool Unused;  // the picture's own matrix is handed back as unused
    };
    const TCase cases[] = {
        {"none", std::nullopt, {3}, {3}, false},
        {"own 90", Clockwise(90), {3}, {1}, false},
        {"own 0", Clockwise(0), {2}, {0}, false},
        {"own 45", Clockwise(45), {2}, {2}, true},
        {"own mirror", Mirrored(0), {0}, {0, true}, false},
        {"stream mirror", std::nullopt, {3, true}, {3, true}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAVFramePtr picture(ffapi::av_frame_alloc());
        ASSERT_TRUE(picture);
        if (c.Own) {
            AVFrameSideData* data = ffapi::av_frame_new_side_data(
                picture.get(), AV_FRAME_DATA_DISPLAYMATRIX, sizeof(c.Own->M));
            ASSERT_NE(data, nullptr);
            std::memcpy(data->data, c.Own->M, sizeof(c.Own->M));
        }
        TDisplayTurn unused;
        EXPECT_EQ(PictureTurn(picture.get(), c.Stream, &unused), c.Turn);
        EXPECT_EQ(!unused.Usable, c.Unused);
        EXPECT_EQ(PictureQuarterTurns(picture.get(), c.Stream.QuarterTurns), c.Turn.QuarterTurns);
    }
}

TEST(DisplayTurn, AnUnusedMatrixIsNamedInItsLogLine)
{
    EXPECT_EQ(UnusedDisplayTurnText(DisplayTurnOf(Clockwise(45).M), 0, 1),
              "Input Stream #0.1: the display matrix turns the pictures by 45.0 degrees, not a "
              "multiple of 90; they are left as stored");
    EXPECT_EQ(UnusedDisplayTurnText(DisplayTurnOf(TMatrix{}.M), 1, 0),
              "Input Stream #1.0: the display matrix is not usable; the pictures are left as "
              "stored");
}

}  // namespace
