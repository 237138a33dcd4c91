// What the progress report reads from the libraries' objects: the output
// size and an encoder's statistics of a coded picture.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/report/ProgressReport.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/vout/CodedFrameInfo.h"
#include "tests/engine/aout/LoadedLibraries.h"

namespace {

namespace fs = std::filesystem;

// Takes its setup from LoadedLibraries; the test bodies call ffapi entry points directly.
class ReportSources : public LoadedLibraries {};

TEST_F(ReportSources, OutputSize)
{
    // A null context gives 0 rather than failing.
    EXPECT_EQ(ReportedOutputSize(nullptr), 0);
    AVFormatContext* ctx = nullptr;
    const std::string name = (fs::path(std::getenv("HOME")) / "size.wav").string();
    ASSERT_GE(ffapi::avformat_alloc_output_context2(&ctx, nullptr, "wav", name.c_str()), 0);
    EXPECT_EQ(ReportedOutputSize(ctx), 0);  // no byte stream yet
    ASSERT_GE(ffapi::avio_open(&ctx->pb, name.c_str(), AVIO_FLAG_WRITE), 0);
    const uint8_t bytes[1000] = {};
    ffapi::avio_write(ctx->pb, bytes, sizeof bytes);
    // The flush pushes the buffered 1000 bytes through AVIO before the size is read.
    ffapi::avio_flush(ctx->pb);
    EXPECT_EQ(ReportedOutputSize(ctx), 1000);
    ffapi::avio_closep(&ctx->pb);
    ffapi::avformat_free_context(ctx);
    fs::remove(name);
}

TEST_F(ReportSources, CodedFrameStatistics)
{
    AVPacket* pkt = ffapi::av_packet_alloc();
    TCodedFrameInfo s;
    // A fresh packet has no quality side data, so nothing is read: no errors, and the picture type
    // prints as '?'.
    ReadCodedFrameInfo(s, *pkt);
    EXPECT_EQ(s.ErrorCount, 0);
    EXPECT_EQ(CodedPictureTypeChar(s), '?');

    // Room for an 8-byte header plus three 64-bit error values.
    uint8_t* side = ffapi::av_packet_new_side_data(pkt, AV_PKT_DATA_QUALITY_STATS, 8 + 3 * 8);
    ASSERT_NE(side, nullptr);
    // The header is a 32-bit little-endian quality, a picture-type byte, an error-count byte (3
    // here) and two unused bytes; the errors follow it.
    const uint8_t head[8] = {0x27, 0x01, 0, 0, AV_PICTURE_TYPE_P, 3, 0, 0};  // quality 295
    std::memcpy(side, head, 8);
    const uint64_t errors[3] = {260100, 0x0102030405ULL, 7};  // little-endian host
    std::memcpy(side + 8, errors, sizeof errors);
    ReadCodedFrameInfo(s, *pkt);
    EXPECT_EQ(s.Quality, 295);
    EXPECT_EQ(CodedPictureTypeChar(s), 'P');
    // This is an ASSERT so the three Error entries are only compared once three were read.
    ASSERT_EQ(s.ErrorCount, 3);
    EXPECT_EQ((std::array<uint64_t, 3>{s.Error[0], s.Error[1], s.Error[2]}),
              (std::array<uint64_t, 3>{260100, 0x0102030405ULL, 7}));
    ffapi::av_packet_free(&pkt);
}

}  // namespace
