// Conversions whose streams pass bitstream filters on their way to the muxer:
// a working filter reshapes every packet, a refusing one is reported and the
// packets go on unchanged.

#include <memory>

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using BitstreamFilterConvert = TTranscodeTest;

struct TVideoPackets {
    int Count = 0;
    int AnnexB = 0;  // packets that start with a start code
};

TVideoPackets ScanVideoPackets(const std::string& APath)
{
    TVideoPackets result;
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return result;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> owner(
        &ctx, ffapi::avformat_close_input);
    ffapi::avformat_find_stream_info(ctx, nullptr);
    const int video = ffapi::av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* pkt = ffapi::av_packet_alloc();
    std::unique_ptr<AVPacket*, void (*)(AVPacket**)> pktOwner(&pkt, ffapi::av_packet_free);
    while (ffapi::av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == video) {
            ++result.Count;
            const uint8_t* d = pkt->data;
            if (pkt->size >= 4 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || (d[2] == 0 && d[3] == 1)))
                ++result.AnnexB;
        }
        ffapi::av_packet_unref(pkt);
    }
    return result;
}

// Bytes of the first stream of AType.
int64_t PayloadBytes(const std::string& APath, AVMediaType AType)
{
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return -1;
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> owner(
        &ctx, ffapi::avformat_close_input);
    ffapi::avformat_find_stream_info(ctx, nullptr);
    const int index = ffapi::av_find_best_stream(ctx, AType, -1, -1, nullptr, 0);
    int64_t bytes = 0;
    AVPacket* pkt = ffapi::av_packet_alloc();
    std::unique_ptr<AVPacket*, void (*)(AVPacket**)> pktOwner(&pkt, ffapi::av_packet_free);
    while (ffapi::av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == index)
            bytes += pkt->size;
        ffapi::av_packet_unref(pkt);
    }
    return bytes;
}

int DecodedPictures(const std::string& APath)
{
    TAVProbe probe;
    if (!probe.LoadFile(APath))
        return -1;
    int n = 0;
    while (probe.Decode())
        ++n;
    return n;
}

// Log lines at error level or below, from the converter.
class TErrorLog {
public:
    TErrorLog()
    {
        GetFFLogger().SetOnLog(
            [this](const void*, uint32_t, TLogLevel ALevel, const std::string& AText) {
                if (ALevel <= llError && AText.find("failed for stream") != std::string::npos)
                    Lines.push_back(AText);
            });
    }
    ~TErrorLog() { GetFFLogger().SetOnLog({}); }
    std::vector<std::string> Lines;
};

// H.264 from MP4 copied into MKV through h264_mp4toannexb: every packet the
// file holds is in start-code form, so the filter ran on each, and every
// picture still decodes.
TEST_F(BitstreamFilterConvert, CopiedH264PassesTheFilter)
{
    const std::string out = InFolder("annexb.mkv");
    TErrorLog log;
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"h264_aac.mp4"}, out, [](TTestTranscoder& AFFmpeg) {
        AFFmpeg.State().Fvideo_stream_copy = 1;
        AFFmpeg.State().Faudio_disable = true;
        AFFmpeg.SetOption("vbsf", "h264_mp4toannexb");
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
    const TVideoPackets packets = ScanVideoPackets(out);
    ASSERT_GT(packets.Count, 0);
    EXPECT_EQ(packets.AnnexB, packets.Count);
    EXPECT_GT(DecodedPictures(out), 0);
    EXPECT_EQ(DecodedPictures(out), DecodedPictures(ClipPath("h264_aac.mp4")));
}

// pcm_rechunk holds back what does not fill a chunk of 1024 samples until the
// stream ends: the copied sound keeps its tail, padded to a whole chunk.
TEST_F(BitstreamFilterConvert, WhatAFilterHoldsBackIsWrittenAtTheEnd)
{
    const std::string out = InFolder("rechunked.mkv");
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"pcm16_stereo.wav"}, out, [](TTestTranscoder& AFFmpeg) {
        AFFmpeg.State().Faudio_stream_copy = 1;
        AFFmpeg.SetOption("absf", "pcm_rechunk");
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const int64_t in = PayloadBytes(ClipPath("pcm16_stereo.wav"), AVMEDIA_TYPE_AUDIO);
    const int64_t chunk = 1024 * 2 * 2;  // stereo, 16 bits
    ASSERT_NE(in % chunk, 0) << "the clip must end in a partial chunk";
    EXPECT_EQ(PayloadBytes(out, AVMEDIA_TYPE_AUDIO), (in / chunk + 1) * chunk);
}

// Into MPEG-TS, the form that container needs: a playable file.
TEST_F(BitstreamFilterConvert, CopiedH264IntoTransportStreamPlays)
{
    const std::string out = InFolder("copy.ts");
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"h264_aac.mp4"}, out, [](TTestTranscoder& AFFmpeg) {
        AFFmpeg.State().Fvideo_stream_copy = 1;
        AFFmpeg.State().Faudio_stream_copy = 1;
        AFFmpeg.SetOption("vbsf", "h264_mp4toannexb");
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    EXPECT_EQ(DecodedPictures(out), DecodedPictures(ClipPath("h264_aac.mp4")));
}

// A filter that refuses the stream (VP9 only, given H.264): without exit on
// error the message is logged and the packets are written unchanged; with
// it the conversion ends with that message.
TEST_F(BitstreamFilterConvert, RefusingFilterIsReported)
{
    const std::string expected = "vp9_superframe failed for stream 0, codec copy";
    for (const bool exitOnError : {false, true}) {
        SCOPED_TRACE(exitOnError);
        const std::string out = InFolder(exitOnError ? "exit.mkv" : "logged.mkv");
        TErrorLog log;
        TTestTranscoder ffmpeg;
        RunConversion(ffmpeg, {"h264_aac.mp4"}, out, [&](TTestTranscoder& AFFmpeg) {
            AFFmpeg.State().Fvideo_stream_copy = 1;
            AFFmpeg.State().Faudio_disable = true;
            AFFmpeg.State().Fexit_on_error = exitOnError;
            AFFmpeg.SetOption("vbsf", "vp9_superframe");
        });
        if (exitOnError) {
            EXPECT_TRUE(ffmpeg.FatalException());
            EXPECT_EQ(ffmpeg.FatalMessage().rfind(expected, 0), 0u) << ffmpeg.FatalMessage();
            continue;
        }
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        ASSERT_EQ(log.Lines.size(), 1u);
        EXPECT_EQ(log.Lines[0].rfind(expected, 0), 0u) << log.Lines[0];
        const TVideoPackets packets = ScanVideoPackets(out);
        EXPECT_GT(packets.Count, 0);
        EXPECT_EQ(packets.AnnexB, 0);  // length-prefixed as in the MP4
        EXPECT_EQ(DecodedPictures(out), DecodedPictures(ClipPath("h264_aac.mp4")));
    }
}

}  // namespace
