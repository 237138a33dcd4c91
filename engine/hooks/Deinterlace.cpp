/*
 * Rebuilds the odd rows of each plane of an 8-bit planar YUV or gray picture from their vertical
 * neighbours, and copies the even rows unchanged. DeinterlacePicture looks the format up in
 * PlanarLayouts and checks every plane pointer before writing anything. It then derives each
 * chroma plane's size from the subsampling shifts and hands each plane to DeinterlacePlane.
 */
#include "engine/hooks/Deinterlace.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

// Chroma subsampling of the formats the kernel accepts (log2, as FFmpeg
// describes them); planes is 1 for gray.
struct TPlanarLayout {
    AVPixelFormat Format;
    int Planes;
    int ChromaShiftW;
    int ChromaShiftH;
};

// YUVJ formats share the layouts of their YUV counterparts; YUV420P's shifts of 1 and 1 halve the
// chroma width and height.
constexpr TPlanarLayout PlanarLayouts[] = {
    {AV_PIX_FMT_YUV420P, 3, 1, 1},  {AV_PIX_FMT_YUVJ420P, 3, 1, 1}, {AV_PIX_FMT_YUV422P, 3, 1, 0},
    {AV_PIX_FMT_YUVJ422P, 3, 1, 0}, {AV_PIX_FMT_YUV444P, 3, 0, 0},  {AV_PIX_FMT_YUVJ444P, 3, 0, 0},
    {AV_PIX_FMT_YUV440P, 3, 0, 1},  {AV_PIX_FMT_YUVJ440P, 3, 0, 1}, {AV_PIX_FMT_YUV411P, 3, 2, 0},
    {AV_PIX_FMT_YUV410P, 3, 2, 2},  {AV_PIX_FMT_GRAY8, 1, 0, 0},
};

const TPlanarLayout* FindLayout(int pixFmt)
{
    for (const TPlanarLayout& layout : PlanarLayouts)
        if (layout.Format == pixFmt)
            return &layout;
    return nullptr;
}

// Divides by 2^shift rounding up, through an arithmetic right shift of the negated value: a width
// of 5 with shift 1 gives -(-5 >> 1) = -(-3) = 3, so an odd-width picture keeps its last chroma
// column.
int CeilShift(int value, int shift)
{
    return -((-value) >> shift);
}

// One plane of rowBytes bytes per row and height rows.
void DeinterlacePlane(uint8_t* dst, int dstLinesize, const uint8_t* src, int srcLinesize,
                      int rowBytes, int height)
{
    // Offsets are computed in ptrdiff_t so that row times linesize cannot overflow int on large
    // planes.
    auto row = [&](int y) { return src + static_cast<std::ptrdiff_t>(y) * srcLinesize; };
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstLinesize;
        if ((y & 1) == 0) {
            std::memcpy(out, row(y), rowBytes);
            continue;
        }
        // Near the edges a missing neighbour is taken from the same field: the
        // row itself for y-2 and y+2, the row above for y+1.
        const uint8_t* m2 = row(y >= 2 ? y - 2 : y);
        const uint8_t* m1 = row(y - 1);
        const uint8_t* c = row(y);
        const uint8_t* p1 = row(y + 1 < height ? y + 1 : y - 1);
        const uint8_t* p2 = row(y + 2 < height ? y + 2 : y);
        for (int x = 0; x < rowBytes; ++x) {
            // The taps sum to 8, so a flat area stays flat, and +4 rounds the division by 8 to
            // nearest. The negative taps can leave 0 to 255: for 255,0,0,0,255 the sum is -510,
            // and (-506) >> 3 = -64 is clamped to 0.
            int sum = -m2[x] + 4 * m1[x] + 2 * c[x] + 4 * p1[x] - p2[x];
            out[x] = static_cast<uint8_t>(std::clamp((sum + 4) >> 3, 0, 255));
        }
    }
}

}  // namespace

int DeinterlacePicture(uint8_t* const dstData[4], const int dstLinesize[4],
                       const uint8_t* const srcData[4], const int srcLinesize[4], int pixFmt,
                       int width, int height)
{
    const TPlanarLayout* layout = FindLayout(pixFmt);
    if (!layout || width <= 0 || height <= 0)
        return -1;
    for (int i = 0; i < layout->Planes; ++i)
        if (!dstData[i] || !srcData[i])
            return -1;
    for (int i = 0; i < layout->Planes; ++i) {
        const bool chroma = i > 0;
        const int w = chroma ? CeilShift(width, layout->ChromaShiftW) : width;
        const int h = chroma ? CeilShift(height, layout->ChromaShiftH) : height;
        DeinterlacePlane(dstData[i], dstLinesize[i], srcData[i], srcLinesize[i], w, h);
    }
    return 0;
}
