// Decoded pictures become bitmaps of their own size: BGR24 laid out as the
// bitmap's rows is copied directly, anything else goes through the scaler.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/common/FFUtils.h"
#include "tests/engine/common/FFmpegTestSupport.h"

namespace {

class PictureToBitmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
    void SetUp() override { ResetRGBConvertContext(FContext); }
    TRGBConvertContext FContext;
};

// A BGR24 picture whose every byte tells its row, column and channel.
struct TestBGRPicture {
    TestBGRPicture(int width, int height, int linesize)
        : Bytes(static_cast<size_t>(linesize) * height, 0xEE)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x)
                Bytes[static_cast<size_t>(y) * linesize + x] = static_cast<uint8_t>(y * 7 + x);
        Picture.data[0] = Bytes.data();
        Picture.linesize[0] = linesize;
    }
    std::vector<uint8_t> Bytes;
    TAVPicture Picture;
};

}  // namespace

TEST_F(PictureToBitmapTest, BGRPicturesDirectOrConverted)
{
    const struct {
        int width, height, linesize;
        bool direct;
    } cases[] = {
        {320, 240, 960, true},    // the bitmap's own row length
        {322, 240, 968, true},    // rows padded to 4 bytes, as the bitmap's
        {321, 241, 963, false},   // odd sizes convert
        {320, 240, 1024, false},  // longer lines than the bitmap's
        {322, 240, 966, false},   // shorter lines than the bitmap's
    };
    for (const auto& c : cases) {
        const TestBGRPicture source(c.width, c.height, c.linesize);
        ASSERT_TRUE(PictureToBitmap(FContext, source.Picture, AV_PIX_FMT_BGR24, c.width, c.height))
            << c.width;
        const TBitmap& bitmap = *FContext.Bitmap;
        ASSERT_EQ(bitmap.Width(), c.width);
        ASSERT_EQ(bitmap.Height(), c.height);
        EXPECT_EQ(FContext.RGBPictureRef.data[0] == source.Picture.data[0], c.direct)
            << c.width << "x" << c.height;
        bool same = true;
        for (int y = 0; y < c.height && same; ++y)
            for (int x = 0; x < c.width * 3 && same; ++x)
                same =
                    bitmap.ScanLine(y)[x] == source.Bytes[static_cast<size_t>(y) * c.linesize + x];
        EXPECT_TRUE(same) << c.width << "x" << c.height << " linesize " << c.linesize;
    }
}

TEST_F(PictureToBitmapTest, YUVPictureConverts)
{
    constexpr int Width = 64, Height = 48;
    std::vector<uint8_t> y(Width * Height, 180), u(Width * Height / 4, 128),
        v(Width * Height / 4, 128);
    TAVPicture picture;
    picture.data[0] = y.data(), picture.data[1] = u.data(), picture.data[2] = v.data();
    picture.linesize[0] = Width, picture.linesize[1] = picture.linesize[2] = Width / 2;
    ASSERT_TRUE(PictureToBitmap(FContext, picture, AV_PIX_FMT_YUV420P, Width, Height));
    // Limited-range luma 180 is grey 190 in full range.
    for (int row : {0, Height / 2, Height - 1})
        for (int x = 0; x < Width * 3; ++x)
            ASSERT_NEAR(FContext.Bitmap->ScanLine(row)[x], 190, 2) << row << "," << x;
}

TEST_F(PictureToBitmapTest, RefusesEmptySizesAndUnknownFormats)
{
    const TestBGRPicture source(16, 16, 48);
    for (const auto& [width, height] : {std::pair{0, 16}, {16, 0}, {-4, 16}, {16, -1}})
        EXPECT_FALSE(PictureToBitmap(FContext, source.Picture, AV_PIX_FMT_BGR24, width, height))
            << width << "x" << height;
    for (int format : {int(AV_PIX_FMT_NONE), int(AV_PIX_FMT_NB), 100000})
        EXPECT_FALSE(PictureToBitmap(FContext, source.Picture, format, 15, 16)) << format;
}

TEST_F(PictureToBitmapTest, BufferGrowsAndIsKept)
{
    const TestBGRPicture small(15, 10, 45), large(31, 20, 93);
    ASSERT_TRUE(PictureToBitmap(FContext, small.Picture, AV_PIX_FMT_BGR24, 15, 10));
    EXPECT_GE(FContext.RGBBufSize, 15 * 10 * 3);
    ASSERT_TRUE(PictureToBitmap(FContext, large.Picture, AV_PIX_FMT_BGR24, 31, 20));
    const int grown = FContext.RGBBufSize;
    EXPECT_GE(grown, 31 * 20 * 3);
    ASSERT_TRUE(PictureToBitmap(FContext, small.Picture, AV_PIX_FMT_BGR24, 15, 10));
    EXPECT_EQ(FContext.RGBBufSize, grown);
    EXPECT_EQ(FContext.Bitmap->Width(), 15);
}

// libswscale is not built with the sanitizers: what it writes is checked with
// guard bytes. The context's scaler writes the same picture again into a copy
// of the context's layout followed by guards, which must stay untouched.
TEST_F(PictureToBitmapTest, TheScalerWritesOnlyIntoTheBuffer)
{
    const int widths[] = {1, 2, 6, 8, 14, 24, 30, 320, 321, 360, 424, 856, 1000, 1080, 1928};
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                     AV_PIX_FMT_NV12,    AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_GRAY8,
                                     AV_PIX_FMT_RGB24,   AV_PIX_FMT_BGR24};
    constexpr size_t GuardBytes = 256;
    for (const AVPixelFormat format : formats)
        for (const int height : {240, 241})
            for (const int width : widths) {
                ResetRGBConvertContext(FContext);
                // Planes of exactly the picture's size, as an overlay's are.
                const int size = ffapi::av_image_get_buffer_size(format, width, height, 1);
                std::vector<uint8_t> planes(static_cast<size_t>(size), 0x80);
                TAVPicture picture;
                ffapi::av_image_fill_arrays(picture.data, picture.linesize, planes.data(), format,
                                            width, height, 1);
                ASSERT_TRUE(PictureToBitmap(FContext, picture, format, width, height));
                if (!FContext.toRGB_convert_ctx)
                    continue;  // copied directly
                const auto bufSize = static_cast<size_t>(FContext.RGBBufSize);
                for (const uint8_t guard : {uint8_t{0x00}, uint8_t{0xFF}}) {
                    std::vector<uint8_t> out(bufSize + GuardBytes, guard);
                    uint8_t* data[4] = {out.data()};
                    const int linesize[4] = {FContext.RGBPicture.linesize[0]};
                    ffapi::sws_scale(FContext.toRGB_convert_ctx.get(), picture.data,
                                     picture.linesize, 0, height, data, linesize);
                    // How far past the buffer the last byte written lies.
                    const auto last = std::find_if(out.rbegin(), out.rend(),
                                                   [guard](uint8_t b) { return b != guard; });
                    const ptrdiff_t past = out.rend() - last - static_cast<ptrdiff_t>(bufSize);
                    EXPECT_LE(past, 0)
                        << ffapi::av_get_pix_fmt_name(format) << " " << width << "x" << height
                        << ": written " << past << " bytes past the buffer";
                }
            }
}
