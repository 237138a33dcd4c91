// The sides an encoder takes: whole chroma samples, and the multiples some
// codecs ask for besides, rounded down but never below the least.

#include "engine/vout/EncoderSides.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

TEST(EncoderSides, OddSidesBecomeOnesTheEncoderTakes)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    const struct {
        AVCodecID Codec;
        AVPixelFormat PixFmt;
        int Width, Height;  // asked
        int TakenWidth, TakenHeight;
    } cases[] = {
        {AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, 371, 320, 370, 320},
        {AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P, 161, 121, 160, 120},
        {AV_CODEC_ID_WMV2, AV_PIX_FMT_YUV420P, 1, 1, 2, 2},
        {AV_CODEC_ID_H264, AV_PIX_FMT_YUV422P, 371, 321, 370, 321},
        {AV_CODEC_ID_H264, AV_PIX_FMT_YUV444P, 371, 321, 371, 321},
        {AV_CODEC_ID_RV20, AV_PIX_FMT_YUV420P, 322, 242, 320, 240},
        {AV_CODEC_ID_RV10, AV_PIX_FMT_YUV420P, 330, 250, 320, 240},
        {AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, 0, 0, 0, 0},  // not known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " codec " << c.Codec
                                        << " format " << c.PixFmt);
        int width = c.Width, height = c.Height;
        SidesEncoderTakes(c.Codec, c.PixFmt, width, height);
        EXPECT_EQ(width, c.TakenWidth);
        EXPECT_EQ(height, c.TakenHeight);
    }
}

}  // namespace
