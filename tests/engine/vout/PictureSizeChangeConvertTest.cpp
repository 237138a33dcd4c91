// An input whose pictures shrink mid-stream, cropped and rescaled: the crop
// bands shrink with the pictures before the crop, so every picture is written.

#include <cstdio>
#include <memory>

#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

using PictureSizeChangeConvert = TTranscodeTest;

// Appends ACount grey MPEG-2 pictures of AWidth x AHeight to AFile as an
// elementary stream; each call starts a new sequence.
void AppendSequence(FILE* AFile, int AWidth, int AHeight, int ACount)
{
    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    ASSERT_NE(codec, nullptr);
    TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
    enc->width = AWidth;
    enc->height = AHeight;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    enc->framerate = {25, 1};
    enc->max_b_frames = 0;
    ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);
    TestFramePtr frame(ffapi::av_frame_alloc());
    frame->width = AWidth;
    frame->height = AHeight;
    frame->format = AV_PIX_FMT_YUV420P;
    ASSERT_EQ(ffapi::av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], 128,
                    static_cast<size_t>(frame->linesize[plane]) * AHeight / (plane ? 2 : 1));
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    auto drain = [&] {
        while (ffapi::avcodec_receive_packet(enc.get(), pkt.get()) >= 0) {
            std::fwrite(pkt->data, 1, static_cast<size_t>(pkt->size), AFile);
            ffapi::av_packet_unref(pkt.get());
        }
    };
    for (int i = 0; i < ACount; ++i) {
        frame->pts = i;
        ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), frame.get()), 0);
        drain();
    }
    ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), nullptr), 0);
    drain();
}

// 352x288 with bands of 100 rows at top and bottom, then 176x144, into
// 176x144: the bands become 50 rows each instead of cutting away more rows
// than the smaller picture has.
TEST_F(PictureSizeChangeConvert, BandsFollowTheNewSize)
{
    const std::string in = InFolder("shrinking.m2v");
    {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(in.c_str(), "wb"), std::fclose);
        ASSERT_TRUE(file);
        AppendSequence(file.get(), 352, 288, 5);
        AppendSequence(file.get(), 176, 144, 5);
    }
    std::vector<std::string> messages;
    GetFFLogger().SetOnLog([&](const void*, uint32_t, TLogLevel ALevel, const std::string& AText) {
        if (ALevel <= llError)
            messages.push_back(AText);
    });
    TTestTranscoder ffmpeg;
    ASSERT_TRUE(ffmpeg.OpenInputFile(in)) << ffmpeg.LastErrMsg();
    ffmpeg.SetVideoCodec("mpeg4");
    ffmpeg.State().Fframe_topBand = 100;
    ffmpeg.State().Fframe_bottomBand = 100;
    ffmpeg.State().Fframe_width = 176;
    ffmpeg.State().Fframe_height = 144;
    const std::string out = InFolder("out.avi");
    ASSERT_GT(ffmpeg.OpenOutputFile(out, false), 0) << ffmpeg.LastErrMsg();
    ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
    GetFFLogger().SetOnLog({});
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();

    bool sizeChange = false;
    for (const std::string& m : messages) {
        sizeChange |= m.find("frame size changed to 176x144") != std::string::npos;
        EXPECT_EQ(m.find("error cropping picture"), std::string::npos) << m;
    }
    EXPECT_TRUE(sizeChange);
    const std::vector<TStreamScan> scan = ScanFile(out);
    const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Packets, 10);
}

}  // namespace
