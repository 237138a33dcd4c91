// Turning decoded pictures upright: each plane's corners go where a mirror
// and quarter turns clockwise take them, turning back gives the picture
// again, formats whose planes do not turn are converted first, and a picture
// an encoder still holds is never written over.

#include <array>
#include <cstring>

#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/UprightPicture.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// av_frame_get_buffer with alignment 0 may pad rows, so every helper below goes through linesize.
// A failure is reported, and the frame is still returned.
TAVFramePtr NewPicture(AVPixelFormat AFormat, int AWidth, int AHeight)
{
    TAVFramePtr frame(ffapi::av_frame_alloc());
    frame->format = AFormat;
    frame->width = AWidth;
    frame->height = AHeight;
    EXPECT_GE(ffapi::av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// Planes 1 and 2 hold the chroma.
int PlaneWidth(const AVFrame* AFrame, int APlane)
{
    const AVPixFmtDescriptor* d =
        ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(AFrame->format));
    // AV_CEIL_RSHIFT rounds up: a width of 37 with log2_chroma_w 1 gives 19. Plane 3 (the alpha of
    // YUVA444P) and plane 0 stay full size.
    return APlane == 1 || APlane == 2 ? AV_CEIL_RSHIFT(AFrame->width, d->log2_chroma_w)
                                      : AFrame->width;
}
int PlaneHeight(const AVFrame* AFrame, int APlane)
{
    const AVPixFmtDescriptor* d =
        ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(AFrame->format));
    return APlane == 1 || APlane == 2 ? AV_CEIL_RSHIFT(AFrame->height, d->log2_chroma_h)
                                      : AFrame->height;
}
// Bytes per element in the plane, taken from the first component stored there: 3 for RGB24, 2 for
// GRAY16LE and for NV12's shared chroma plane. It returns 0 when no component uses the plane.
int PlaneStep(const AVFrame* AFrame, int APlane)
{
    const AVPixFmtDescriptor* d =
        ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(AFrame->format));
    for (int c = 0; c < d->nb_components; ++c)
        if (d->comp[c].plane == APlane)
            return d->comp[c].step;
    return 0;
}

// Every byte of every plane different from its neighbours.
void FillPattern(AVFrame* AFrame, int ASeed)
{
    const int planes = ffapi::av_pix_fmt_count_planes(static_cast<AVPixelFormat>(AFrame->format));
    // Values wrap modulo 256; for seed 5, plane 0, row 1, byte 2 the value is 5 + 7 + 6 = 18.
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < PlaneHeight(AFrame, p); ++y)
            for (int b = 0; b < PlaneWidth(AFrame, p) * PlaneStep(AFrame, p); ++b)
                AFrame->data[p][y * AFrame->linesize[p] + b] =
                    static_cast<uint8_t>(ASeed + 31 * p + 7 * y + 3 * b);
}

// The element of plane APlane at one corner, clockwise from the top left.
std::vector<uint8_t> CornerElement(const AVFrame* AFrame, int APlane, int ACorner)
{
    const int w = PlaneWidth(AFrame, APlane), h = PlaneHeight(AFrame, APlane);
    const int step = PlaneStep(AFrame, APlane);
    // Corners are numbered 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left: 1 and 2 take
    // the last column, 2 and 3 the last row.
    const int x = ACorner == 1 || ACorner == 2 ? w - 1 : 0;
    const int y = ACorner >= 2 ? h - 1 : 0;
    const uint8_t* at = AFrame->data[APlane] + y * AFrame->linesize[APlane] + x * step;
    // The whole element is returned, so all three RGB bytes or both NV12 chroma bytes are compared
    // together.
    return {at, at + step};
}

bool SamePlanes(const AVFrame* A, const AVFrame* B)
{
    // Only the visible bytes of each row are compared, never the padding up to linesize.
    if (A->format != B->format || A->width != B->width || A->height != B->height)
        return false;
    const int planes = ffapi::av_pix_fmt_count_planes(static_cast<AVPixelFormat>(A->format));
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < PlaneHeight(A, p); ++y)
            if (std::memcmp(A->data[p] + y * A->linesize[p], B->data[p] + y * B->linesize[p],
                            static_cast<size_t>(PlaneWidth(A, p) * PlaneStep(A, p))) != 0)
                return false;
    return true;
}

TEST(UprightPicture, CornersMoveClockwiseAndTurningBackRestoresThePicture)
{
    // Odd sizes: chroma planes round up.
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P,  AV_PIX_FMT_NV12,     AV_PIX_FMT_RGB24,
                                     AV_PIX_FMT_GRAY16LE, AV_PIX_FMT_YUVA444P, AV_PIX_FMT_RGB48LE};
    // A mirror left to right swaps the top corners and the bottom ones.
    constexpr int MirroredCorner[] = {1, 0, 3, 2};
    for (const AVPixelFormat format : formats) {
        SCOPED_TRACE(ffapi::av_get_pix_fmt_name(format));
        ASSERT_TRUE(PlanesTurn(format));
        const TAVFramePtr source = NewPicture(format, 37, 21);
        FillPattern(source.get(), 5);
        for (const bool mirror : {false, true})
            for (int turns = mirror ? 0 : 1; turns <= 3; ++turns) {
                SCOPED_TRACE(testing::Message() << turns << (mirror ? " mirrored" : ""));
                const bool swap = SwapsSides(turns);
                // When the turn swaps sides, the target is allocated 21x37.
                const TAVFramePtr turned = NewPicture(format, swap ? 21 : 37, swap ? 37 : 21);
                ASSERT_TRUE(TurnPlanes(source.get(), turned.get(), {turns, mirror}));
                const int planes = ffapi::av_pix_fmt_count_planes(format);
                // Corner c lands at (c + turns) % 4 after the optional mirror map. With 1 turn,
                // top-left goes to top-right; mirrored with 1 turn, top-left maps to 1, then (1 +
                // 1) % 4 = 2, the bottom right.
                for (int p = 0; p < planes; ++p)
                    for (int corner = 0; corner < 4; ++corner)
                        EXPECT_EQ(
                            CornerElement(turned.get(), p,
                                          ((mirror ? MirroredCorner[corner] : corner) + turns) % 4),
                            CornerElement(source.get(), p, corner))
                            << "plane " << p << " corner " << corner;
                // A mirrored turn undoes itself.
                const TAVFramePtr back = NewPicture(format, 37, 21);
                // A plain turn is undone by the remaining quarter turns, for example 1 by 3.
                ASSERT_TRUE(
                    TurnPlanes(turned.get(), back.get(), {mirror ? turns : 4 - turns, mirror}));
                EXPECT_TRUE(SamePlanes(back.get(), source.get()));
            }
    }
}

TEST(UprightPicture, FormatsWhosePlanesDoNotTurnAreConvertedKeepingTheirDepth)
{
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUYV422, AV_PIX_FMT_YUV411P,
          AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_PAL8, AV_PIX_FMT_MONOWHITE}) {
        SCOPED_TRACE(ffapi::av_get_pix_fmt_name(format));
        EXPECT_FALSE(PlanesTurn(format));
        // TurnableFormat gives a format whose planes do turn, with at least the source's luma
        // depth.
        const auto turnable = static_cast<AVPixelFormat>(TurnableFormat(format));
        EXPECT_TRUE(PlanesTurn(turnable)) << ffapi::av_get_pix_fmt_name(turnable);
        EXPECT_GE(ffapi::av_pix_fmt_desc_get(turnable)->comp[0].depth,
                  ffapi::av_pix_fmt_desc_get(format)->comp[0].depth);
    }
    // A decoded 4:2:2 picture comes out turned, as 4:4:4.
    const TAVFramePtr source = NewPicture(AV_PIX_FMT_YUV422P, 64, 48);
    FillPattern(source.get(), 9);
    source->pts = 1234;
    source->sample_aspect_ratio = {4, 3};
    TUprightPicture upright;
    // One quarter turn of 64x48 gives 48x64 in YUV444P.
    const AVFrame* turned = upright.Turn(source.get(), 1);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->format, AV_PIX_FMT_YUV444P);
    EXPECT_EQ(turned->width, 48);
    EXPECT_EQ(turned->height, 64);
    // Clockwise: the top-left luma sample ends up top right.
    EXPECT_EQ(CornerElement(turned, 0, 1), CornerElement(source.get(), 0, 0));
    EXPECT_EQ(turned->pts, 1234);
    // The sample aspect ratio is inverted, 4:3 becoming 3:4, because each sample's sides swap.
    EXPECT_EQ(turned->sample_aspect_ratio.num, 3);
    EXPECT_EQ(turned->sample_aspect_ratio.den, 4);
    // With zero turns, Turn returns the source frame itself and makes no copy.
    EXPECT_EQ(upright.Turn(source.get(), 0), source.get());
}

TEST(UprightPicture, APictureStillHeldIsNotWrittenOver)
{
    const TAVFramePtr first = NewPicture(AV_PIX_FMT_YUV420P, 32, 16);
    const TAVFramePtr second = NewPicture(AV_PIX_FMT_YUV420P, 32, 16);
    FillPattern(first.get(), 1);
    FillPattern(second.get(), 100);
    TUprightPicture upright;
    // The encoder keeps a reference to the first turned picture.
    TAVFramePtr held(ffapi::av_frame_alloc());
    // held keeps a reference to the first turned frame, as an encoder would, while three more
    // turns of another picture follow.
    ASSERT_GE(ffapi::av_frame_ref(held.get(), upright.Turn(first.get(), 2)), 0);
    const TAVFramePtr expected = NewPicture(AV_PIX_FMT_YUV420P, 32, 16);
    // The expected result comes straight from TurnPlanes with two turns and no mirror.
    ASSERT_TRUE(TurnPlanes(first.get(), expected.get(), {2}));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(upright.Turn(second.get(), 2), nullptr);
    // held still matches, so Turn did not reuse the referenced buffer for the later pictures.
    EXPECT_TRUE(SamePlanes(held.get(), expected.get()));
}

}  // namespace
