// Palette conversion to studio-range YUV, and the blend of one subtitle
// rectangle into a 4:2:0 picture: placement at the edges, the share of
// opacity that partly covered chroma blocks get, and burning that is undone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/subtitle/SubtitleBlend.h"

namespace {

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(SubtitlePalette, ColoursBecomeStudioRangeYUVAndKeepAlpha)
{
    struct Case {
        uint32_t r, g, b, y, u, v;
    };
    const Case cases[] = {
        {255, 255, 255, 235, 128, 128},  // white
        {0, 0, 0, 16, 128, 128},         // black
        {0, 0, 255, 41, 240, 110},       // blue
        {255, 0, 0, 81, 90, 240},        // red
        {255, 255, 0, 210, 16, 146},     // yellow
        {0, 255, 255, 170, 166, 16},     // cyan
    };
    for (const Case& c : cases) {
        for (uint32_t alpha : {0u, 0x80u, 0xFFu}) {
            SCOPED_TRACE(testing::Message()
                         << c.r << "," << c.g << "," << c.b << " alpha " << alpha);
            EXPECT_EQ(PaletteEntryToYUV(Argb(alpha, c.r, c.g, c.b)), Argb(alpha, c.y, c.u, c.v));
        }
    }
}

// A 4:2:0 picture with separate planes filled with one colour.
struct TPicture {
    TPicture(int w, int h, uint8_t y, uint8_t u, uint8_t v)
        : W(w), H(h), CW((w + 1) / 2), CH((h + 1) / 2), Y(W * H, y), U(CW * CH, u), V(CW * CH, v)
    {
        pic.data[0] = Y.data();
        pic.data[1] = U.data();
        pic.data[2] = V.data();
        pic.linesize[0] = W;
        pic.linesize[1] = pic.linesize[2] = CW;
    }
    TPicture(const TPicture& o) : TPicture(o.W, o.H, 0, 0, 0)
    {
        Y = o.Y;
        U = o.U;
        V = o.V;
    }
    uint8_t Luma(int x, int y) const { return Y[y * W + x]; }
    uint8_t Cb(int cx, int cy) const { return U[cy * CW + cx]; }
    uint8_t Cr(int cx, int cy) const { return V[cy * CW + cx]; }
    int W, H, CW, CH;
    std::vector<uint8_t> Y, U, V;
    TAVPicture pic;
};

// A rectangle of one converted palette colour, with an index line wider than
// the rectangle (as decoders give it).
struct TRect {
    TRect(int x, int y, int w, int h, uint32_t argb) : index((w + 3) * h, 1)
    {
        palette[1] = PaletteEntryToYUV(argb);
        rect.x = x;
        rect.y = y;
        rect.w = w;
        rect.h = h;
        rect.nb_colors = 256;
        rect.data[0] = index.data();
        rect.linesize[0] = w + 3;
        rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    }
    std::vector<uint8_t> index;
    uint32_t palette[256] = {};
    AVSubtitleRect rect{};
};

// Columns of row 0 that the blend changed.
std::vector<int> ChangedColumns(const TPicture& p, uint8_t background)
{
    std::vector<int> cols;
    for (int x = 0; x < p.W; ++x)
        if (p.Luma(x, 0) != background)
            cols.push_back(x);
    return cols;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

TEST(SubtitleBlend, RectanglesThatStickOutAreMovedInsideOrCut)
{
    struct Case {
        const char* name;
        int x, w;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"left of the picture: from column 0", -5, 4, Range(0, 3)},
        {"past the right edge: shifted to end at the edge", 14, 4, Range(12, 15)},
        {"wider than the picture: cut, from column 0", 3, 40, Range(0, 15)},
        {"inside: where it says", 5, 3, Range(5, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPicture p(16, 4, 16, 128, 128);
        TRect r(c.x, 0, c.w, 1, Argb(255, 255, 255, 255));
        BlendSubtitleRect(p.pic, r.rect, p.W, p.H);
        EXPECT_EQ(ChangedColumns(p, 16), c.columns);
        for (int x : c.columns)
            EXPECT_EQ(p.Luma(x, 0), 235) << x;
    }
}

TEST(SubtitleBlend, OddPlacementGivesPartlyCoveredChromaTheirShareOfOpacity)
{
    // Opaque blue over x 1..4, y 1..3 on a grey picture: chroma block column
    // 0 holds one rectangle column, 1 holds two, 2 holds one; block row 0
    // holds one rectangle row, 1 holds two.
    TPicture p(8, 6, 100, 128, 128);
    TRect r(1, 1, 4, 3, Argb(255, 0, 0, 255));  // Y 41, U 240, V 110
    BlendSubtitleRect(p.pic, r.rect, p.W, p.H);
    struct Sample {
        int cx, cy, pixels;
        uint8_t u, v;
    };
    const Sample samples[] = {
        {0, 0, 1, 155, 123},  // quarter opacity, divisor 255
        {1, 0, 2, 183, 119},  // half, divisor 510
        {2, 0, 1, 155, 123}, {0, 1, 2, 183, 119}, {1, 1, 4, 240, 110},  // full, divisor 1020
        {2, 1, 2, 183, 119}, {3, 0, 0, 128, 128},                       // outside the rectangle
        {1, 2, 0, 128, 128},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message()
                     << "block " << s.cx << "," << s.cy << " with " << s.pixels << " pixels");
        EXPECT_EQ(p.Cb(s.cx, s.cy), s.u);
        EXPECT_EQ(p.Cr(s.cx, s.cy), s.v);
    }
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x) {
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(p.Luma(x, y), inside ? 41 : 100) << x << "," << y;
        }
}

TEST(SubtitleBlend, AlphaWeighsLumaPerPixelAndZeroAlphaChangesNothing)
{
    TPicture half(4, 4, 16, 128, 128);
    TRect white(0, 0, 2, 2, Argb(128, 255, 255, 255));
    BlendSubtitleRect(half.pic, white.rect, half.W, half.H);
    EXPECT_EQ(half.Luma(0, 0), (127 * 16 + 128 * 235) / 255);

    TPicture clear(6, 6, 90, 60, 200);
    TRect invisible(1, 1, 4, 3, Argb(0, 255, 0, 0));
    BlendSubtitleRect(clear.pic, invisible.rect, clear.W, clear.H);
    EXPECT_EQ(clear.Y, std::vector<uint8_t>(36, 90));
    EXPECT_EQ(clear.U, std::vector<uint8_t>(9, 60));
    EXPECT_EQ(clear.V, std::vector<uint8_t>(9, 200));
}

TEST(SubtitleBurn, RedrawingTheSamePictureBlendsOnceAndUndoRestoresIt)
{
    TPicture p(9, 7, 50, 100, 150);  // odd sizes: the last chroma row and column are half blocks
    const TPicture original = p;
    TRect r(4, 3, 5, 4, Argb(200, 255, 255, 0));
    AVSubtitleRect* rects[] = {&r.rect};
    AVSubtitle sub{};
    sub.num_rects = 1;
    sub.rects = rects;

    TPicture once = original;
    BlendSubtitleRect(once.pic, r.rect, once.W, once.H);

    TSubtitleBurn burn;
    burn.Apply(p.pic, p.W, p.H, sub);
    EXPECT_EQ(p.Y, once.Y);
    burn.Undo();
    EXPECT_EQ(p.Y, original.Y);
    EXPECT_EQ(p.U, original.U);
    EXPECT_EQ(p.V, original.V);
    // A second showing without an undo in between still blends only once.
    burn.Apply(p.pic, p.W, p.H, sub);
    burn.Apply(p.pic, p.W, p.H, sub);
    EXPECT_EQ(p.Y, once.Y);
    EXPECT_EQ(p.U, once.U);
    EXPECT_EQ(p.V, once.V);
}

}  // namespace
