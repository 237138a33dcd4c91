// Whole conversions through the video and subtitle output: B-frame encoding
// of rescaled pictures, and a DVB subtitle track written and read back.

#include <numeric>

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using VideoOutputConvert = TTranscodeTest;

// Every picture's number, in the order the file presents them.
std::vector<int> FrameNumbers(const std::string& APath)
{
    std::vector<int> numbers;
    TAVProbe probe;
    if (!probe.LoadFile(APath))
        return numbers;
    while (probe.Decode()) {
        const TFrameInfo& info = probe.FrameInfo();
        numbers.push_back(FrameNumberFromLuma(info.Picture.data[0], info.Picture.linesize[0],
                                              info.Width, info.Height));
    }
    return numbers;
}

// Whether some video packet is stored out of presentation order.
bool HasReorderedPackets(const std::string& APath)
{
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return false;
    bool reordered = false;
    AVPacket* pkt = ffapi::av_packet_alloc();
    while (ffapi::av_read_frame(ctx, pkt) >= 0) {
        reordered |=
            pkt->pts != AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE && pkt->pts != pkt->dts;
        ffapi::av_packet_unref(pkt);
    }
    ffapi::av_packet_free(&pkt);
    ffapi::avformat_close_input(&ctx);
    return reordered;
}

// Rescaled pictures encoded with two B-frames into MP4: every picture comes
// out once, intact and in order, the last one too.
TEST_F(VideoOutputConvert, BFrameEncodeKeepsEveryPicture)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("bframes.mp4");
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out, [](TTestTranscoder& AFFmpeg) {
        AFFmpeg.SetVideoCodec("mpeg4");
        ASSERT_TRUE(AFFmpeg.SetAVOption("bf", "2"));
        AFFmpeg.State().Fframe_width = 176;  // through the scaler's picture
        AFFmpeg.State().Fframe_height = 144;
        AFFmpeg.State().Faudio_disable = true;
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    EXPECT_TRUE(HasReorderedPackets(out));
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    const std::vector<int> numbers = FrameNumbers(out);
    std::string text;
    for (int n : numbers)
        text += std::to_string(n) + " ";
    EXPECT_EQ(numbers, expected) << text;
}

// The clip's two subtitles (200 ms and 1000 ms, each shown 600 ms) become two
// DVB packets each; the second of each pair clears the screen 600 ms later.
TEST_F(VideoOutputConvert, DvbSubtitleTrackRoundTrips)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("subs.ts");
    RunConversion(ffmpeg, {"dvdsub.mkv"}, out,
                  [](TTestTranscoder& AFFmpeg) { AFFmpeg.SetSubtitleCodec("dvbsub"); });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();

    AVFormatContext* in = nullptr;
    ASSERT_EQ(ffapi::avformat_open_input(&in, out.c_str(), nullptr, nullptr), 0);
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> inOwner(
        &in, ffapi::avformat_close_input);
    ASSERT_GE(ffapi::avformat_find_stream_info(in, nullptr), 0);
    const int index = ffapi::av_find_best_stream(in, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    ASSERT_GE(index, 0);
    const AVStream* st = in->streams[index];
    ASSERT_EQ(st->codecpar->codec_id, AV_CODEC_ID_DVB_SUBTITLE);
    const AVCodec* codec = ffapi::avcodec_find_decoder(AV_CODEC_ID_DVB_SUBTITLE);
    AVCodecContext* dec = ffapi::avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decOwner(
        &dec, ffapi::avcodec_free_context);
    ASSERT_GE(ffapi::avcodec_parameters_to_context(dec, st->codecpar), 0);
    ASSERT_EQ(ffapi::avcodec_open2(dec, codec, nullptr), 0);

    std::vector<int64_t> pts;
    std::vector<unsigned> rects;
    AVPacket* pkt = ffapi::av_packet_alloc();
    std::unique_ptr<AVPacket*, void (*)(AVPacket**)> pktOwner(&pkt, ffapi::av_packet_free);
    while (ffapi::av_read_frame(in, pkt) >= 0) {
        if (pkt->stream_index == index) {
            pts.push_back(pkt->pts);
            AVSubtitle sub{};
            int got = 0;
            EXPECT_GE(ffapi::avcodec_decode_subtitle2(dec, &sub, &got, pkt), 0);
            if (got) {
                rects.push_back(sub.num_rects);
                ffapi::avsubtitle_free(&sub);
            }
        }
        ffapi::av_packet_unref(pkt);
    }
    ASSERT_EQ(pts.size(), 4u);
    // DVD subtitle times come in steps of 1024/90 ms
    EXPECT_NEAR(pts[1] - pts[0], 90 * 600, 1024);
    EXPECT_EQ(pts[2] - pts[0], 90 * 800);
    EXPECT_NEAR(pts[3] - pts[2], 90 * 600, 1024);
    EXPECT_EQ(rects, (std::vector<unsigned>{1, 0, 1, 0}));
}

}  // namespace
