// The stamps of a picture handed to the video encoder.

#include <gtest/gtest.h>

#include "engine/vout/CodedFrameInfo.h"
#include "engine/vout/EncoderPicture.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

TEST(EncoderPicture, FieldOrderQualityAndType)
{
    struct TCase {
        const char* Name;
        TEncoderPictureStamp Stamp;
        int DecodedTff;
        int Tff, Quality, PictType;
    };
    // Builds a stamp with InputQuality fixed at 354.5. The other fields come from the arguments.
    auto stamp = [](int AFlags, int ATff, bool ASame, int AOut, bool AFree) {
        TEncoderPictureStamp s;
        s.CodecFlags = AFlags;
        s.TopFieldFirst = ATff;
        s.SameQuality = ASame;
        s.InputQuality = 354.5f;
        s.OutputQuality = AOut;
        s.FreePictureType = AFree;
        return s;
    };
    // With no interlace flag, top_field_first stays at the picture's 7. With INTERLACED_DCT the
    // requested 0 is used. With INTERLACED_ME and -1 the value comes from the decoded frame, 1.
    // SameQuality uses 354.5, which rounds to even as 354, instead of OutputQuality.
    // FreePictureType clears the type to NONE, otherwise P is kept.
    const TCase cases[] = {
        {"progressive: field order untouched", stamp(0, 1, false, 590, true), 1, 7, 590,
         AV_PICTURE_TYPE_NONE},
        {"interlaced DCT, asked", stamp(AV_CODEC_FLAG_INTERLACED_DCT, 0, false, 0, true), 1, 0, 0,
         AV_PICTURE_TYPE_NONE},
        {"interlaced ME, from the picture", stamp(AV_CODEC_FLAG_INTERLACED_ME, -1, false, 0, true),
         1, 1, 0, AV_PICTURE_TYPE_NONE},
        {"same quality rounds to even", stamp(0, -1, true, 590, true), 0, 7, 354,
         AV_PICTURE_TYPE_NONE},
        {"type kept with a threshold", stamp(0, -1, false, 118, false), 0, 7, 118,
         AV_PICTURE_TYPE_P},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AVFrame decoded{};
        decoded.interlaced_frame = 1;
        decoded.top_field_first = c.DecodedTff;
        AVFrame picture{};
        picture.top_field_first = 7;
        picture.pict_type = AV_PICTURE_TYPE_P;
        // In every case interlaced_frame is copied from the decoded frame, and pts becomes the
        // given 42.
        StampEncoderPicture(&picture, &decoded, c.Stamp, 42);
        EXPECT_EQ(picture.interlaced_frame, 1);
        EXPECT_EQ(picture.top_field_first, c.Tff);
        EXPECT_EQ(picture.quality, c.Quality);
        EXPECT_EQ(picture.pict_type, c.PictType);
        EXPECT_EQ(picture.pts, 42);
    }
}

// A fixed quantiser reaches the encoder only through the picture's quality.
TEST(EncoderPicture, FixedQuantiserIsHonoured)
{
    // There is no fixture here, so this test loads the libraries itself.
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
    enc->width = 64;
    enc->height = 48;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = 7 * FF_QP2LAMBDA;
    ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);
    TestFramePtr picture(ffapi::av_frame_alloc());
    picture->width = 64;
    picture->height = 48;
    picture->format = AV_PIX_FMT_YUV420P;
    ASSERT_EQ(ffapi::av_frame_get_buffer(picture.get(), 0), 0);
    for (int p = 0; p < 3; ++p)
        std::memset(picture->data[p], 100, picture->linesize[p] * (p ? 24 : 48));

    TEncoderPictureStamp stamp;
    stamp.OutputQuality = enc->global_quality;
    // The same frame serves as both picture and decoded source. Only OutputQuality, 7 *
    // FF_QP2LAMBDA, is set, and the coded packet must read back a quantiser of 7.
    StampEncoderPicture(picture.get(), picture.get(), stamp, 0);
    ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), picture.get()), 0);
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    ASSERT_EQ(ffapi::avcodec_receive_packet(enc.get(), pkt.get()), 0);
    TCodedFrameInfo info;
    ReadCodedFrameInfo(info, *pkt);
    EXPECT_FLOAT_EQ(CodedQuantiser(info), 7.0f);
}

}  // namespace
