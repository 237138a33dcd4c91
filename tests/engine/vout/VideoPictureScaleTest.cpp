// Cropping a decoded picture and rescaling it into the output's picture, and
// an encoder with B-frames getting every picture intact.

#include <gtest/gtest.h>

#include <numeric>

#include "engine/vout/VideoPictureScale.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

class VideoPictureScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }

    static TestFramePtr Picture(int AWidth, int AHeight, int ALuma)
    {
        TestFramePtr f = NewYuvPicture(AWidth, AHeight);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? AHeight / 2 : AHeight); ++y)
                std::memset(f->data[p] + y * f->linesize[p], p ? 128 : ALuma,
                            p ? AWidth / 2 : AWidth);
        return f;
    }

    static double MeanLuma(const AVFrame* AFrame)
    {
        double sum = 0;
        for (int y = 0; y < AFrame->height; ++y)
            for (int x = 0; x < AFrame->width; ++x)
                sum += AFrame->data[0][y * AFrame->linesize[0] + x];
        return sum / (AFrame->width * AFrame->height);
    }
};

// Each case starts from a fresh 64x64 picture. A case whose Fits is false only checks the return
// value, so its Width and Height are never read.
TEST_F(VideoPictureScaleTest, CropMovesThePictureWithoutCopying)
{
    struct TCase {
        const char* Name;
        TCropBands Bands;
        bool Fits;
        int Width, Height;
    };
    // In "bands", the first two values come off the height (64-16-8=40) and the last two off the
    // width (64-4-2=58). The "taller" case asks for 40+30=70 rows of 64, and "negative" has a band
    // below zero.
    const TCase cases[] = {
        {"bands", {16, 8, 4, 2}, true, 58, 40},
        {"none", {}, true, 64, 64},
        {"taller than the picture", {40, 30, 0, 0}, false, 0, 0},
        {"negative", {-2, 0, 0, 0}, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TestFramePtr f = Picture(64, 64, 50);
        // Both values are taken before the crop, so the plane pointer after it can be checked
        // against the same buffer: an offset of Top rows of stride plus Left bytes, with no new
        // allocation.
        uint8_t* const y0 = f->data[0];
        const int stride = f->linesize[0];
        EXPECT_EQ(CropPicture(f.get(), c.Bands), c.Fits);
        if (c.Fits) {
            EXPECT_EQ(f->width, c.Width);
            EXPECT_EQ(f->height, c.Height);
            EXPECT_EQ(f->data[0], y0 + c.Bands.Top * stride + c.Bands.Left);
        }
    }
}

// Twelve pictures, each of its own brightness, scaled into the one output
// picture and encoded with two B-frames: the encoder holds pictures while
// later ones are scaled, and none of them may change under it.
TEST_F(VideoPictureScaleTest, BFrameEncodeKeepsEveryPicture)
{
    constexpr int PictureCount = 12;
    // Scales 128x96 down to 96x48, both in planar 4:2:0.
    TSwsContextPtr sws(ffapi::sws_getContext(128, 96, AV_PIX_FMT_YUV420P, 96, 48,
                                             AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                             nullptr));
    ASSERT_TRUE(sws);
    // Rows laid out as the encoder lays out its own pictures (128 and 64
    // bytes), so that it takes the picture by reference instead of copying it.
    TestFramePtr target = Picture(128, 48, 0);
    target->width = 96;

    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
    enc->width = 96;
    enc->height = 48;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    // One GOP covers all twelve pictures. The fixed quantizer (QSCALE with global_quality) is also
    // copied onto each frame in the loop.
    enc->gop_size = 12;
    enc->max_b_frames = 2;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = 2 * FF_QP2LAMBDA;
    ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);

    std::vector<TestPacketPtr> packets;
    // Drains every packet the encoder has ready. A fresh packet is allocated after each move, so
    // the vector owns every packet, and the last empty one is freed when p goes out of scope.
    auto receive = [&] {
        TestPacketPtr p(ffapi::av_packet_alloc());
        while (ffapi::avcodec_receive_packet(enc.get(), p.get()) == 0) {
            packets.push_back(std::move(p));
            p.reset(ffapi::av_packet_alloc());
        }
    };
    for (int i = 0; i < PictureCount; ++i) {
        // The luma runs from 30 to 195 in steps of 15, far wider than the 2.0 tolerance. A held
        // picture overwritten by a later scale would therefore decode with the wrong mean.
        TestFramePtr source = Picture(128, 96, 30 + 15 * i);
        // The call returns 48, the output's height. The same target is reused for every picture.
        ASSERT_EQ(ScaleIntoPicture(sws.get(), source.get(), 96, target.get()), 48);
        target->pts = i;
        target->quality = enc->global_quality;
        ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), target.get()), 0);
        receive();
    }
    // The null frame flushes the encoder, releasing the pictures it held back for B-frames.
    ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), nullptr), 0);
    receive();
    ASSERT_EQ(packets.size(), static_cast<size_t>(PictureCount));

    const AVCodec* decoder = ffapi::avcodec_find_decoder(AV_CODEC_ID_MPEG4);
    TestCodecPtr dec(ffapi::avcodec_alloc_context3(decoder));
    ASSERT_EQ(ffapi::avcodec_open2(dec.get(), decoder, nullptr), 0);
    TestFramePtr out(ffapi::av_frame_alloc());
    std::vector<int> seen;
    auto decoded = [&] {
        while (ffapi::avcodec_receive_frame(dec.get(), out.get()) == 0) {
            // The pts, set to the picture's index at send time, maps each decoded frame back to
            // its expected brightness.
            const int i = static_cast<int>(out->pts);
            EXPECT_NEAR(MeanLuma(out.get()), 30 + 15 * i, 2.0) << "picture " << i;
            seen.push_back(i);
            ffapi::av_frame_unref(out.get());
        }
    };
    bool reordered = false;
    for (auto& p : packets) {
        // B-frames make the coded order differ from the display order, so at least one packet has
        // a pts unequal to its dts.
        reordered |= p->pts != p->dts;
        ASSERT_EQ(ffapi::avcodec_send_packet(dec.get(), p.get()), 0);
        decoded();
    }
    ASSERT_EQ(ffapi::avcodec_send_packet(dec.get(), nullptr), 0);
    decoded();
    EXPECT_TRUE(reordered);  // B-frames were really used
    std::vector<int> all(PictureCount);
    std::iota(all.begin(), all.end(), 0);
    // The decoder must give back all twelve pictures, each once, in display order 0 through 11.
    EXPECT_EQ(seen, all);
}

}  // namespace
