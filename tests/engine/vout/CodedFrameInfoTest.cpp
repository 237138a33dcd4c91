// The record of the last coded picture, read from packet flags and the
// encoder's quality side data.

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/vout/CodedFrameInfo.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

// Loads the libraries once for every test in the suite.
class CodedFrameInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
};

// Side data laid out as encoders write it, cut to ASize bytes.
void AddQualityStats(AVPacket* APacket, uint32_t AQuality, uint8_t AType,
                     std::vector<uint64_t> AErrors, size_t ASize)
{
    // Layout: bytes 0–3 hold the quality as little-endian, byte 4 the picture type, byte 5 the
    // error count, and each error is a little-endian 64-bit value from offset 8. With three errors
    // this is 32 bytes.
    std::vector<uint8_t> sd(8 + 8 * AErrors.size());
    AV_WL32(sd.data(), AQuality);
    sd[4] = AType;
    sd[5] = static_cast<uint8_t>(AErrors.size());
    for (size_t i = 0; i < AErrors.size(); ++i)
        AV_WL64(sd.data() + 8 + 8 * i, AErrors[i]);
    uint8_t* dst = ffapi::av_packet_new_side_data(APacket, AV_PKT_DATA_QUALITY_STATS, ASize);
    // A shorter ASize copies only the first ASize bytes, which gives the truncated side data the
    // cases need.
    std::memcpy(dst, sd.data(), std::min(ASize, sd.size()));
}

TEST_F(CodedFrameInfoTest, ReadsFlagsAndSideData)
{
    struct TCase {
        const char* Name;
        bool Key;
        bool WithStats;
        size_t Size;  // of the side data
        int Quality, PictType, ErrorCount;
        uint64_t Error2;
    };
    // 32 bytes hold all three errors. 24 bytes fit the header and two errors, so the count is 2
    // and Error[2] is 0. 5 bytes hold quality and type but not the count byte, so there are no
    // errors. 3 bytes are short of the 4-byte quality, so nothing is read. The key flag is read
    // from the packet in every case.
    const TCase cases[] = {
        {"key picture without side data", true, false, 0, 0, 0, 0, 0},
        {"full stats", false, true, 32, 590, AV_PICTURE_TYPE_B, 3, 300},
        {"errors cut short", false, true, 24, 590, AV_PICTURE_TYPE_B, 2, 0},
        {"header only", true, true, 5, 590, AV_PICTURE_TYPE_B, 0, 0},
        {"too short", true, true, 3, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pkt = MakePacket({1, 2, 3}, 0, 42);
        if (c.Key)
            pkt->flags |= AV_PKT_FLAG_KEY;
        if (c.WithStats)
            AddQualityStats(pkt.get(), 590, AV_PICTURE_TYPE_B, {100, 200, 300}, c.Size);
        TCodedFrameInfo info;
        // The stale values must be replaced. ErrorCount becomes the count read and Error[2] drops
        // to 0 when fewer than three errors are present.
        info.ErrorCount = 7;  // a previous picture's values never linger
        info.Error[2] = 99;
        ReadCodedFrameInfo(info, *pkt);
        EXPECT_EQ(info.KeyFrame, c.Key);
        EXPECT_EQ(info.Pts, 42);
        EXPECT_EQ(info.Quality, c.Quality);
        EXPECT_EQ(info.PictType, c.PictType);
        EXPECT_EQ(info.ErrorCount, c.ErrorCount);
        EXPECT_EQ(info.Error[2], c.Error2);
        // Error[1] is checked only in cases where at least two errors fit.
        if (c.ErrorCount >= 2) {
            EXPECT_EQ(info.Error[1], 200u);
        }
    }
}

TEST_F(CodedFrameInfoTest, CopiedPacketsTellOnlyTheKeyFlag)
{
    TCodedFrameInfo info;
    info.Quality = 590;
    info.PictType = AV_PICTURE_TYPE_P;
    // SetCopiedFrameInfo keeps only the key flag it is given. It resets quality and type to 0 and
    // Pts to AV_NOPTS_VALUE.
    SetCopiedFrameInfo(info, true);
    EXPECT_TRUE(info.KeyFrame);
    EXPECT_EQ(info.Quality, 0);
    EXPECT_EQ(info.PictType, 0);
    EXPECT_EQ(info.Pts, AV_NOPTS_VALUE);
}

// What a real encoder tells: an I then a P picture, quantiser and PSNR errors.
TEST_F(CodedFrameInfoTest, ReadsWhatTheEncoderTells)
{
    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
    enc->width = 64;
    enc->height = 48;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    enc->gop_size = 12;
    enc->max_b_frames = 0;
    enc->flags |= AV_CODEC_FLAG_PSNR;
    enc->global_quality = 5 * FF_QP2LAMBDA;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);

    TestFramePtr frame(ffapi::av_frame_alloc());
    frame->width = 64;
    frame->height = 48;
    frame->format = AV_PIX_FMT_YUV420P;
    ASSERT_EQ(ffapi::av_frame_get_buffer(frame.get(), 0), 0);
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    std::vector<TCodedFrameInfo> infos;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ffapi::av_frame_make_writable(frame.get()), 0);
        // Fills the 64x48 luma plane and the 32x24 chroma planes with a pattern that varies with
        // i, so the second picture differs from the first.
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? 24 : 48); ++y)
                for (int x = 0; x < (p ? 32 : 64); ++x)
                    frame->data[p][y * frame->linesize[p] + x] =
                        static_cast<uint8_t>((x * 7 + y * 13 + i * 5) ^ (x * y));
        frame->pts = i;
        // Carries the fixed quantiser on each frame as well, matching what the encoder context was
        // given.
        frame->quality = enc->global_quality;
        ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), frame.get()), 0);
        while (ffapi::avcodec_receive_packet(enc.get(), pkt.get()) == 0) {
            infos.emplace_back();
            ReadCodedFrameInfo(infos.back(), *pkt);
            ffapi::av_packet_unref(pkt.get());
        }
    }
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_TRUE(infos[0].KeyFrame);
    EXPECT_EQ(infos[0].PictType, AV_PICTURE_TYPE_I);
    EXPECT_FALSE(infos[1].KeyFrame);
    EXPECT_EQ(infos[1].PictType, AV_PICTURE_TYPE_P);
    EXPECT_EQ(infos[1].Pts, 1);
    for (const TCodedFrameInfo& info : infos) {
        // CodedQuantiser turns the recorded lambda back into the quantiser, 5. Each packet reports
        // at least three error values.
        EXPECT_FLOAT_EQ(CodedQuantiser(info), 5.0f);
        EXPECT_GE(info.ErrorCount, 3);
        EXPECT_GT(info.Error[0], 0u);
    }
}

}  // namespace
