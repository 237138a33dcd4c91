// The bitstream filters of an output stream: order, packets split and held
// back, failures passed to the handler with the packet still going on.

#include <gtest/gtest.h>

#include "engine/vout/BitstreamFilterChain.h"
#include "platform/Exceptions.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

// Loads the libraries once for the suite. FSink records each packet's bytes and stream index, and
// FLog collects failure messages, so each test checks what left the chain and what it reported.
class BitstreamFilterChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }

    static std::vector<const AVBitStreamFilter*> Filters(std::initializer_list<const char*> ANames)
    {
        std::vector<const AVBitStreamFilter*> list;
        for (const char* name : ANames)
            list.push_back(ffapi::av_bsf_get_by_name(name));
        return list;
    }

    static TestParametersPtr Parameters(AVMediaType AType, AVCodecID AId)
    {
        TestParametersPtr par(ffapi::avcodec_parameters_alloc());
        par->codec_type = AType;
        par->codec_id = AId;
        if (AType == AVMEDIA_TYPE_AUDIO) {
            par->sample_rate = 8000;
            par->ch_layout = AV_CHANNEL_LAYOUT_MONO;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            par->channels = 1;
            par->channel_layout = AV_CH_LAYOUT_MONO;
#pragma GCC diagnostic pop
        }
        return par;
    }

    std::vector<std::vector<uint8_t>> FOut;  // payloads that left the chain
    std::vector<int> FOutStreams;            // and their stream indexes
    std::vector<std::string> FMessages;      // failures handed over
    TBitstreamFilterChain::TPacketSink FSink = [this](AVPacket* APacket) {
        FOut.push_back(PacketBytes(APacket));
        FOutStreams.push_back(APacket->stream_index);
    };
    TBitstreamFilterChain::TFailureHandler FLog = [this](const std::string& AMessage) {
        FMessages.push_back(AMessage);
    };
};

// 16-bit mono in packets of 1000 samples, rechunked to 1024 behind a
// pass-through filter: packets are held back, split across inputs, and the
// rest comes out padded when the stream ends.
TEST_F(BitstreamFilterChainTest, FiltersRunInOrderAndDrain)
{
    TBitstreamFilterChain chain;
    auto par = Parameters(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_S16LE);
    // Each input packet is 1000 mono 16-bit samples, which is 2000 bytes. pcm_rechunk emits chunks
    // of 1024 samples, which is 2048 bytes.
    chain.Open(Filters({"null", "pcm_rechunk"}), par.get(), {1, 8000}, 1, "pcm_s16le", FLog);
    ASSERT_FALSE(chain.Empty());

    std::vector<uint8_t> all;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> bytes(2000, static_cast<uint8_t>(i + 1));
        all.insert(all.end(), bytes.begin(), bytes.end());
        auto pkt = MakePacket(bytes, 1, i * 1000, 1000);
        chain.Filter(pkt.get(), FSink);
        EXPECT_EQ(pkt->data, nullptr);  // consumed
        // Output lags one packet behind. 2000 bytes in give no chunk, 4000 give one, and 6000 give
        // two, leaving 1904 bytes held back for Drain.
        EXPECT_EQ(FOut.size(), static_cast<size_t>(i));
    }
    chain.Drain(FSink);
    ASSERT_EQ(FOut.size(), 3u);
    for (const auto& out : FOut)
        EXPECT_EQ(out.size(), 2048u);
    EXPECT_TRUE(std::equal(FOut[0].begin(), FOut[0].end(), all.begin()));
    EXPECT_TRUE(std::equal(FOut[1].begin(), FOut[1].end(), all.begin() + 2048));
    // The last chunk starts with the final 1904 input bytes and ends in 144 zero bytes. So only
    // the input tail is compared, against the chunk's start.
    EXPECT_TRUE(std::equal(all.begin() + 4096, all.end(), FOut[2].begin()));
    EXPECT_EQ(FOut[2].back(), 0);  // padding
    EXPECT_EQ(FOutStreams, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(FMessages.empty());

    // ready for the next input of a join
    auto pkt = MakePacket(std::vector<uint8_t>(2048, 9), 1, 0, 1024);
    // After Drain the chain takes a new packet. A whole 1024-sample packet comes straight out, so
    // a drained chain can be used again.
    chain.Filter(pkt.get(), FSink);
    EXPECT_EQ(FOut.size(), 4u);
}

TEST_F(BitstreamFilterChainTest, FailingFilterIsReportedAndThePacketStillPasses)
{
    TBitstreamFilterChain chain;
    auto par = Parameters(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MJPEG);
    // The message reads "<filter> failed for stream <index>, codec <name>: <error text>". After
    // the failure the packet goes on unchanged through null to the sink, keeping stream 3.
    chain.Open(Filters({"mjpeg2jpeg", "null"}), par.get(), {1, 25}, 3, "mjpeg", FLog);
    const std::vector<uint8_t> junk(16, 0x55);  // not a JPEG
    auto pkt = MakePacket(junk, 3);
    chain.Filter(pkt.get(), FSink);
    EXPECT_EQ(FMessages, (std::vector<std::string>{"mjpeg2jpeg failed for stream 3, codec mjpeg: "
                                                   "Invalid data found when processing input"}));
    ASSERT_EQ(FOut.size(), 1u);
    EXPECT_EQ(FOut[0], junk);
    EXPECT_EQ(FOutStreams[0], 3);
}

TEST_F(BitstreamFilterChainTest, ExitOnErrorRaisesAndWritesNothing)
{
    TBitstreamFilterChain chain;
    auto par = Parameters(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MJPEG);
    // This handler throws, so the exception leaves Filter before anything reaches the sink.
    chain.Open(Filters({"mjpeg2jpeg"}), par.get(), {1, 25}, 0, "copy",
               [](const std::string& AMessage) { throw FFmpegException(AMessage); });
    auto pkt = MakePacket(std::vector<uint8_t>(16, 0x55), 0);
    try {
        chain.Filter(pkt.get(), FSink);
        FAIL() << "no exception";
    } catch (const FFmpegException& e) {
        EXPECT_STREQ(
            e.what(),
            "mjpeg2jpeg failed for stream 0, codec copy: Invalid data found when processing input");
    }
    EXPECT_TRUE(FOut.empty());
}

// A filter that does not take the stream's codec is reported once and left out.
TEST_F(BitstreamFilterChainTest, FilterRefusingTheStreamIsLeftOut)
{
    TBitstreamFilterChain chain;
    auto par = Parameters(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG4);
    // h264_mp4toannexb refuses MPEG-4 parameters during Open. That is reported once, and the chain
    // is left empty. Only the prefix is checked because the error text follows it.
    chain.Open(Filters({"h264_mp4toannexb"}), par.get(), {1, 25}, 2, "mpeg4", FLog);
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].rfind("h264_mp4toannexb failed for stream 2, codec mpeg4: ", 0), 0u)
        << FMessages[0];
    EXPECT_TRUE(chain.Empty());
}

TEST_F(BitstreamFilterChainTest, CodecNameOfFailures)
{
    // "copy" is used both for a null context and for one allocated without a codec. Otherwise the
    // name is the context's codec name.
    EXPECT_EQ(FilterCodecName(nullptr), "copy");
    TestCodecPtr bare(ffapi::avcodec_alloc_context3(nullptr));
    EXPECT_EQ(FilterCodecName(bare.get()), "copy");
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG4)));
    EXPECT_EQ(FilterCodecName(enc.get()), "mpeg4");
}

}  // namespace
