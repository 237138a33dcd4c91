// Decoded subtitles into output packets: time stamps, the two DVB packets,
// and a DVB subtitle track written to a file and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/vout/BitstreamFilterChain.h"
#include "engine/vout/PacketWriter.h"
#include "engine/vout/SubtitleOutput.h"
#include "platform/Exceptions.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

class SubtitleOutputTest : public ::testing::Test {
protected:
    // The libraries are loaded once for the whole suite, before any test of this fixture or of
    // DvbRoundTrip runs.
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
};

TEST_F(SubtitleOutputTest, PacketTimes)
{
    struct TCase {
        const char* Name;
        AVCodecID Codec;
        AVRational InputTb, StreamTb;
        int64_t Pts;
        uint32_t Start, End;
        // PacketPts is in StreamTb, SubPts is in microseconds, and EndAfter is the display end
        // once the start has been folded into pts.
        std::vector<int64_t> PacketPts;
        int64_t SubPts;
        uint32_t EndAfter;
    };
    const TCase cases[] = {
        {"dvb shown 0..2000 ms, 90 kHz",
         AV_CODEC_ID_DVB_SUBTITLE,
         {1, 90000},
         {1, 90000},
         90000,
         0,
         2000,
         {90000, 270000},
         1000000,
         2000},
        {"dvb shown 500..2500 ms",
         AV_CODEC_ID_DVB_SUBTITLE,
         {1, 1000},
         {1, 90000},
         1000,
         500,
         2500,
         {135000, 315000},
         1500000,
         2000},
        {"dvb in a millisecond stream",
         AV_CODEC_ID_DVB_SUBTITLE,
         {1, 1000},
         {1, 1000},
         1000,
         0,
         2000,
         {1000, 3000},
         1000000,
         2000},
        {"dvd subtitles: one packet",
         AV_CODEC_ID_DVD_SUBTITLE,
         {1, 1000},
         {1, 90000},
         1000,
         500,
         2500,
         {135000},
         1500000,
         2000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // DVB gives two packets, one showing the picture and one clearing the screen; DVD
        // subtitles give one.
        ASSERT_EQ(SubtitlePacketCount(c.Codec), static_cast<int>(c.PacketPts.size()));
        AVSubtitle sub{};
        sub.start_display_time = c.Start;
        sub.end_display_time = c.End;
        // Example from the second case: pts 1000 in 1/1000 is 1 s, and the 500 ms start is added,
        // giving sub.pts 1500000 µs. The start then becomes 0 and the end becomes 2500 - 500 =
        // 2000.
        RestampSubtitle(sub, c.Pts, c.InputTb);
        for (int i = 0; i < SubtitlePacketCount(c.Codec); ++i) {
            // Packet 0 is at sub.pts, so 1.5 s × 90000 = 135000. For DVB, packet 1 is later by the
            // end time: 3.5 s × 90000 = 315000.
            EXPECT_EQ(SubtitlePacketPts(sub, i, c.Codec == AV_CODEC_ID_DVB_SUBTITLE, c.StreamTb),
                      c.PacketPts[i]);
        }
        EXPECT_EQ(sub.pts, c.SubPts);
        EXPECT_EQ(sub.start_display_time, 0u);
        EXPECT_EQ(sub.end_display_time, c.EndAfter);
    }
}

TEST_F(SubtitleOutputTest, MissingPtsWritesNothing)
{
    AVSubtitle sub{};
    std::vector<uint8_t> buffer;
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    std::vector<std::string> messages;
    int written = 0;
    // The encoder target is left empty. With AV_NOPTS_VALUE the call reports the error and returns
    // before writing or sizing the buffer.
    EncodeSubtitlePackets(
        {}, sub, AV_NOPTS_VALUE, {1, 1000}, buffer, pkt.get(), [&](AVPacket*) { ++written; },
        [&](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(messages, std::vector<std::string>{"Subtitle packets must have a pts"});
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(buffer.empty());
}

// A 32x16 four-colour bitmap shown from 0 to 2000 ms, written into an MPEG-TS
// file as DVB subtitles and decoded again.
class DvbRoundTrip : public SubtitleOutputTest {
protected:
    static constexpr int W = 32, H = 16;

    void SetUp() override
    {
        // Each index is (x/8 + y/4) % 4, which gives stripes of all four colours. For example,
        // x=9, y=5 gives (1+1)%4 = 2.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                FIndexes[y * W + x] = static_cast<uint8_t>((x / 8 + y / 4) % 4);
        FPalette[0] = 0x00000000;  // transparent
        FPalette[1] = 0xFFFFFFFF;
        FPalette[2] = 0xFF000000;
        FPalette[3] = 0xFFFF0000;
        FRect.type = SUBTITLE_BITMAP;
        FRect.x = 100;
        FRect.y = 400;
        FRect.w = W;
        FRect.h = H;
        FRect.nb_colors = 4;
        FRect.data[0] = FIndexes;
        FRect.linesize[0] = W;
        // Bitmap subtitle rectangles carry pixel indexes in data[0] and the palette in data[1].
        FRect.data[1] = reinterpret_cast<uint8_t*>(FPalette);
        FRects[0] = &FRect;
        FSub.num_rects = 1;
        FSub.rects = FRects;
        FSub.start_display_time = 0;
        FSub.end_display_time = 2000;
        // The file goes in HOME, or in /tmp when HOME is unset.
        FFile = (std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") /
                 "dvbsub.ts")
                    .string();
    }

    // RGBA of each pixel of a decoded rectangle.
    static std::vector<uint32_t> Colours(const AVSubtitleRect& rect)
    {
        std::vector<uint32_t> out;
        const auto* pal = reinterpret_cast<const uint32_t*>(rect.data[1]);
        for (int y = 0; y < rect.h; ++y)
            for (int x = 0; x < rect.w; ++x)
                out.push_back(pal[rect.data[0][y * rect.linesize[0] + x]]);
        return out;
    }

    uint8_t FIndexes[W * H];
    uint32_t FPalette[4];
    AVSubtitleRect FRect{};
    AVSubtitleRect* FRects[1];
    AVSubtitle FSub{};
    std::string FFile;
};

TEST_F(DvbRoundTrip, TwoPacketsAndTheSecondClearsTheScreen)
{
    // write
    {
        AVFormatContext* out = nullptr;
        ASSERT_GE(ffapi::avformat_alloc_output_context2(&out, nullptr, "mpegts", FFile.c_str()), 0);
        std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outOwner(
            out, [](AVFormatContext* c) {
                // Only the I/O context is closed here; the trailer is written explicitly at the
                // end of the block.
                ffapi::avio_closep(&c->pb);
                ffapi::avformat_free_context(c);
            });
        const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_DVB_SUBTITLE);
        TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
        // The rectangle at 100,400 with size 32x16 lies inside this 720x576 display.
        enc->width = 720;
        enc->height = 576;
        enc->time_base = {1, 1000};
        ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);
        AVStream* st = ffapi::avformat_new_stream(out, nullptr);
        ASSERT_GE(ffapi::avcodec_parameters_from_context(st->codecpar, enc.get()), 0);
        ASSERT_GE(ffapi::avio_open(&out->pb, FFile.c_str(), AVIO_FLAG_WRITE), 0);
        ASSERT_GE(ffapi::avformat_write_header(out, nullptr), 0);
        // MPEG-TS sets a 90 kHz stream time base when the header is written, and the expected pts
        // values rely on that.
        ASSERT_EQ(st->time_base.den, 90000);

        TBitstreamFilterChain chain;
        std::vector<uint8_t> buffer;
        TestPacketPtr pkt(ffapi::av_packet_alloc());
        std::vector<int64_t> written;
        // pts 5000 in 1/1000 is 5 s, which is 450000 at 90 kHz. The clearing packet comes 2000 ms
        // later, at 630000.
        EncodeSubtitlePackets(
            {enc.get(), st->time_base, st->index}, FSub, 5000, {1, 1000}, buffer, pkt.get(),
            [&](AVPacket* p) {
                written.push_back(p->pts);
                WriteThroughChain(out, p, chain);
            },
            [](const std::string& m) { throw FFmpegException(m); });
        EXPECT_EQ(written, (std::vector<int64_t>{450000, 630000}));
        // The work buffer is grown to SubtitleBufferSize by the call itself.
        EXPECT_EQ(buffer.size(), static_cast<size_t>(SubtitleBufferSize));
        EXPECT_EQ(FSub.num_rects, 1u);  // the caller's subtitle keeps its rectangle
        ASSERT_EQ(ffapi::av_write_trailer(out), 0);
    }

    // read back and decode
    AVFormatContext* in = nullptr;
    ASSERT_EQ(ffapi::avformat_open_input(&in, FFile.c_str(), nullptr, nullptr), 0);
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> inOwner(
        &in, ffapi::avformat_close_input);
    ASSERT_GE(ffapi::avformat_find_stream_info(in, nullptr), 0);
    ASSERT_EQ(in->nb_streams, 1u);
    ASSERT_EQ(in->streams[0]->codecpar->codec_id, AV_CODEC_ID_DVB_SUBTITLE);
    const AVCodec* codec = ffapi::avcodec_find_decoder(AV_CODEC_ID_DVB_SUBTITLE);
    TestCodecPtr dec(ffapi::avcodec_alloc_context3(codec));
    ASSERT_GE(ffapi::avcodec_parameters_to_context(dec.get(), in->streams[0]->codecpar), 0);
    ASSERT_EQ(ffapi::avcodec_open2(dec.get(), codec, nullptr), 0);

    TestPacketPtr pkt(ffapi::av_packet_alloc());
    std::vector<int64_t> pts;
    std::vector<unsigned> rectCounts;
    std::vector<uint32_t> colours;
    while (ffapi::av_read_frame(in, pkt.get()) >= 0) {
        pts.push_back(pkt->pts);
        AVSubtitle sub{};
        int got = 0;
        ASSERT_GE(ffapi::avcodec_decode_subtitle2(dec.get(), &sub, &got, pkt.get()), 0);
        // got is set only when a whole subtitle was decoded; only then does the subtitle own
        // memory that avsubtitle_free must release.
        if (got) {
            rectCounts.push_back(sub.num_rects);
            if (sub.num_rects == 1)
                colours = Colours(*sub.rects[0]);
            ffapi::avsubtitle_free(&sub);
        }
        ffapi::av_packet_unref(pkt.get());
    }
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1] - pts[0], 180000);  // 90 x 2000 ms
    // The first packet shows the one rectangle and the second has none, which clears the screen.
    EXPECT_EQ(rectCounts, (std::vector<unsigned>{1, 0}));
    // The colours pass through YCbCr: each channel within 2 steps.
    ASSERT_EQ(colours.size(), static_cast<size_t>(W * H));
    // Each of the four bytes of every pixel is compared; a channel more than 2 steps from the
    // palette entry it was made from counts once.
    int far = 0;
    for (size_t i = 0; i < colours.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            far += std::abs(int((colours[i] >> shift) & 0xFF) -
                            int((FPalette[FIndexes[i]] >> shift) & 0xFF)) > 2;
    EXPECT_EQ(far, 0);
}

}  // namespace

namespace {

// Shown from 500 to 2500 ms after its packet: the screen is cleared at
// 2500 ms, not 500 ms early.
TEST_F(DvbRoundTrip, DisplayStartShiftsBothPackets)
{
    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_DVB_SUBTITLE);
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
    enc->width = 720;
    enc->height = 576;
    enc->time_base = {1, 1000};
    ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);
    FSub.start_display_time = 500;
    FSub.end_display_time = 2500;
    std::vector<uint8_t> buffer;
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    std::vector<int64_t> pts;
    // The target has no muxer here: the 1/90000 time base is given directly and packets are only
    // recorded. pts 1000 ms + 500 ms is 1.5 s, or 135000, and the clearing packet is 2000 ms
    // later.
    EncodeSubtitlePackets(
        {enc.get(), {1, 90000}, 0}, FSub, 1000, {1, 1000}, buffer, pkt.get(),
        [&](AVPacket* p) { pts.push_back(p->pts); }, [](const std::string&) {});
    EXPECT_EQ(pts, (std::vector<int64_t>{135000, 315000}));
}

}  // namespace
