// The (-1 4 2 4 -1)/8 deinterlacer on small pictures.
#include <gtest/gtest.h>

#include <array>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "engine/hooks/Deinterlace.h"

namespace {

using TColumn = std::array<int, 8>;  // one value per row of an 8x8 gray picture

// Deinterlaces an 8x8 gray picture whose rows hold the values of column and
// returns the value of each row afterwards (every column alike).
TColumn Deinterlaced(const TColumn& column)
{
    const int stride = 12;  // wider than the picture: padding stays untouched
    std::vector<uint8_t> src(8 * stride, 0x77), dst(8 * stride, 0xEE);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            src[y * stride + x] = static_cast<uint8_t>(column[y]);
    uint8_t* dstData[4] = {dst.data()};
    const uint8_t* srcData[4] = {src.data()};
    const int linesize[4] = {stride};
    EXPECT_EQ(DeinterlacePicture(dstData, linesize, srcData, linesize, AV_PIX_FMT_GRAY8, 8, 8), 0);
    TColumn result{};
    for (int y = 0; y < 8; ++y) {
        result[y] = dst[y * stride];
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(dst[y * stride + x], result[y]) << y << "," << x;
        for (int x = 8; x < stride; ++x)
            EXPECT_EQ(dst[y * stride + x], 0xEE);
    }
    return result;
}

}  // namespace

TEST(Deinterlace, KernelOnAnEightByEightGrayPicture)
{
    struct TCase {
        const char* Name;
        TColumn In;
        TColumn Out;
    };
    const TCase cases[] = {
        // Combing vanishes: every odd row takes the value of its field neighbours.
        {"comb", {16, 235, 16, 235, 16, 235, 16, 235}, {16, 16, 16, 16, 16, 16, 16, 16}},
        // A vertical ramp stays a ramp inside; the first and last odd rows use
        // their own field's rows in place of the missing neighbours.
        {"ramp", {0, 10, 20, 30, 40, 50, 60, 70}, {0, 8, 20, 30, 40, 50, 60, 63}},
        // Results are rounded and limited to 0..255.
        {"clamp low", {0, 255, 0, 0, 0, 255, 0, 0}, {0, 32, 0, 0, 0, 64, 0, 0}},
        {"clamp high",
         {255, 0, 255, 255, 255, 0, 255, 255},
         {255, 223, 255, 255, 255, 191, 255, 255}},
        {"rounding", {0, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Deinterlaced(c.In), c.Out) << c.Name;
}

TEST(Deinterlace, EveryPlaneOfPlanarYuvAndOtherFormatsRefused)
{
    // 8x8 4:2:0: a luma plane of 8 rows and two chroma planes of 4 rows, each combed.
    std::vector<uint8_t> src(64 + 16 + 16), dst(src.size(), 0);
    auto comb = [](uint8_t* plane, int width, int rows) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                plane[y * width + x] = (y & 1) ? 200 : 100;
    };
    comb(src.data(), 8, 8);
    comb(src.data() + 64, 4, 4);
    comb(src.data() + 80, 4, 4);
    uint8_t* dstData[4] = {dst.data(), dst.data() + 64, dst.data() + 80};
    const uint8_t* srcData[4] = {src.data(), src.data() + 64, src.data() + 80};
    const int linesize[4] = {8, 4, 4};
    ASSERT_EQ(DeinterlacePicture(dstData, linesize, srcData, linesize, AV_PIX_FMT_YUV420P, 8, 8),
              0);
    EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), 100));

    for (int format :
         {AV_PIX_FMT_RGB24, AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_NONE}) {
        std::vector<uint8_t> untouched(dst.size(), 0xEE);
        uint8_t* out[4] = {untouched.data(), untouched.data() + 64, untouched.data() + 80};
        EXPECT_EQ(DeinterlacePicture(out, linesize, srcData, linesize, format, 8, 8), -1) << format;
        EXPECT_EQ(untouched, std::vector<uint8_t>(dst.size(), 0xEE));
    }
    EXPECT_EQ(DeinterlacePicture(dstData, linesize, srcData, linesize, AV_PIX_FMT_YUV420P, 0, 8),
              -1);
}
