#pragma once
// Owners and small builders the output tests share.

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/support/EngineTestEnvironment.h"

using TestPacketPtr = TAVPacketPtr;
using TestParametersPtr = TCodecParametersPtr;
using TestFramePtr = TAVFramePtr;
using TestCodecPtr = TCodecContextPtr;

// A packet holding ABytes, stamped in its stream's time base.
inline TestPacketPtr MakePacket(const std::vector<uint8_t>& ABytes, int AStreamIndex,
                                int64_t APts = 0, int64_t ADuration = 0)
{
    TestPacketPtr p(ffapi::av_packet_alloc());
    if (ffapi::av_new_packet(p.get(), static_cast<int>(ABytes.size())) < 0)
        throw std::runtime_error("av_new_packet");
    if (!ABytes.empty())
        std::memcpy(p->data, ABytes.data(), ABytes.size());
    p->stream_index = AStreamIndex;
    p->pts = p->dts = APts;
    p->duration = ADuration;
    return p;
}

inline std::vector<uint8_t> PacketBytes(const AVPacket* APacket)
{
    return std::vector<uint8_t>(APacket->data, APacket->data + APacket->size);
}

// A YUV 4:2:0 picture of AWidth x AHeight with its planes allocated.
inline TestFramePtr NewYuvPicture(int AWidth, int AHeight)
{
    TestFramePtr f(ffapi::av_frame_alloc());
    if (!f)
        throw std::runtime_error("av_frame_alloc");
    f->width = AWidth;
    f->height = AHeight;
    f->format = AV_PIX_FMT_YUV420P;
    if (ffapi::av_frame_get_buffer(f.get(), 0) < 0)
        throw std::runtime_error("av_frame_get_buffer");
    return f;
}

// ACount pictures of AWidth x AHeight.
struct TPictureRun {
    int Width, Height, Count;
};

// The luma of the upper and the lower half of each picture.
constexpr int PictureRunTop = 64, PictureRunBottom = 192;

// Writes MPEG-2 pictures to APath as an elementary stream, each run a
// sequence of its own: a stream whose picture size changes where a run ends.
// Each picture is dark above and bright below.
inline void WritePictureRuns(const std::string& APath, std::initializer_list<TPictureRun> ARuns)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(APath.c_str(), "wb"), std::fclose);
    ASSERT_TRUE(file) << APath;
    const AVCodec* codec = ffapi::avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    ASSERT_NE(codec, nullptr);
    TestPacketPtr pkt(ffapi::av_packet_alloc());
    for (const TPictureRun& run : ARuns) {
        TestCodecPtr enc(ffapi::avcodec_alloc_context3(codec));
        enc->width = run.Width;
        enc->height = run.Height;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->time_base = {1, 25};
        enc->framerate = {25, 1};
        enc->max_b_frames = 0;
        ASSERT_EQ(ffapi::avcodec_open2(enc.get(), codec, nullptr), 0);
        TestFramePtr frame = NewYuvPicture(run.Width, run.Height);
        for (int plane = 1; plane < 3; ++plane)
            std::memset(frame->data[plane], 128,
                        static_cast<size_t>(frame->linesize[plane]) * run.Height / 2);
        for (int row = 0; row < run.Height; ++row)
            std::memset(frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0],
                        row < run.Height / 2 ? PictureRunTop : PictureRunBottom,
                        static_cast<size_t>(run.Width));
        auto drain = [&] {
            while (ffapi::avcodec_receive_packet(enc.get(), pkt.get()) >= 0) {
                std::fwrite(pkt->data, 1, static_cast<size_t>(pkt->size), file.get());
                ffapi::av_packet_unref(pkt.get());
            }
        };
        for (int i = 0; i < run.Count; ++i) {
            frame->pts = i;
            ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), frame.get()), 0);
            drain();
        }
        ASSERT_EQ(ffapi::avcodec_send_frame(enc.get(), nullptr), 0);
        drain();
    }
}
