// The muxer step of every packet and its failure message.

#include <gtest/gtest.h>

#include "engine/vout/BitstreamFilterChain.h"
#include "engine/vout/PacketWriter.h"
#include "platform/Exceptions.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

// Writing the trailer before freeing is needed because av_write_trailer still uses the context;
// the same deleter serves both a failed and a passing test.
struct TestOutputFree {
    void operator()(AVFormatContext* c) const
    {
        ffapi::av_write_trailer(c);
        ffapi::avformat_free_context(c);
    }
};

TEST(PacketWriter, WritesAndReportsMuxerFailures)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    AVFormatContext* raw = nullptr;
    // The "null" muxer discards what it is given, so the context needs no file or I/O context
    // before the header is written.
    ASSERT_GE(ffapi::avformat_alloc_output_context2(&raw, nullptr, "null", nullptr), 0);
    std::unique_ptr<AVFormatContext, TestOutputFree> out(raw);
    // A single mono PCM stream is enough for the header to be written; the 1/8000 time base
    // matches the sample rate.
    AVStream* st = ffapi::avformat_new_stream(raw, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    st->codecpar->sample_rate = 8000;
    st->codecpar->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    st->time_base = {1, 8000};
    ASSERT_GE(ffapi::avformat_write_header(raw, nullptr), 0);

    // An empty chain applies no bitstream filter, so each packet goes straight to the muxer.
    TBitstreamFilterChain none;
    auto good = MakePacket(std::vector<uint8_t>(200, 1), 0, 0, 100);
    EXPECT_NO_THROW(WriteThroughChain(raw, good.get(), none));
    // A successful av_interleaved_write_frame takes the packet's reference and leaves the packet
    // blank, so its data is null afterwards.
    EXPECT_EQ(good->data, nullptr);

    auto stray = MakePacket(std::vector<uint8_t>(200, 1), 5, 100, 100);
    try {
        // This packet differs from the good one in MakePacket's second and third arguments, and
        // the muxer rejects it with the invalid-data error.
        WriteThroughChain(raw, stray.get(), none);
        FAIL() << "no exception";
    } catch (const FFmpegException& e) {
        // The message joins the failing call's name with the library's text for the error code.
        EXPECT_STREQ(e.what(),
                     "av_interleaved_write_frame(): Invalid data found when processing input");
    }
}

}  // namespace
