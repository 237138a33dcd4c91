#pragma once
// Runs whole conversions of the generated clips in the test's thread, with
// the engine started and the converter's libraries loaded, and reads the
// results back packet by packet.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/engine/support/TestFolder.h"
#include "tests/fixtures/Clips.h"

// The converter's libraries loaded for the whole program; log lines reach
// their handler on the thread that writes them.
class TTranscodeEnvironment : public TLibrariesEnvironment {
public:
    TTranscodeEnvironment() : TLibrariesEnvironment(ConverterLibraries) {}
    void SetUp() override
    {
        TLibrariesEnvironment::SetUp();
        GetFFLogger().SetTriggerEventInMainThread(false);
    }
};
inline ::testing::Environment* const TranscodeEnvironment =
    ::testing::AddGlobalTestEnvironment(new TTranscodeEnvironment);

// A transcoder whose option state the tests set directly, as the option
// handlers would.
class TTestTranscoder : public TCustomFFmpeg {
public:
    TTestTranscoder() : TCustomFFmpeg(8)
    {
        Reset();
        Fverbose = -1;
    }
    TTranscoderState& State() { return *this; }
    std::vector<TAVStreamMap>& StreamMaps() { return Fstream_maps; }
    using TCustomFFmpeg::OpenInputFile;
    using TCustomFFmpeg::OpenOutputFile;
    bool EncodersAndDecodersClosed() const { return FEncoderList.empty() && FDecoderList.empty(); }
};

// What a written file holds, per stream, read packet by packet.
struct TStreamScan {
    AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
    std::string Codec;
    int Packets = 0;
    bool FirstIsKey = false;
    bool DtsIncreasing = true;  // strictly
    double Start = 1e100;       // seconds, earliest pts
    double End = 0;             // seconds, latest pts + duration
};

inline std::vector<TStreamScan> ScanFile(const std::string& APath)
{
    std::vector<TStreamScan> result;
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return result;
    ffapi::avformat_find_stream_info(ctx, nullptr);
    result.resize(ctx->nb_streams);
    std::vector<int64_t> lastDts(ctx->nb_streams, AV_NOPTS_VALUE);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        result[i].Type = ctx->streams[i]->codecpar->codec_type;
        result[i].Codec = ffapi::avcodec_get_name(ctx->streams[i]->codecpar->codec_id);
    }
    AVPacket* pkt = ffapi::av_packet_alloc();
    while (ffapi::av_read_frame(ctx, pkt) >= 0) {
        TStreamScan& s = result[pkt->stream_index];
        const double tb = av_q2d(ctx->streams[pkt->stream_index]->time_base);
        if (s.Packets++ == 0)
            s.FirstIsKey = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        int64_t& last = lastDts[pkt->stream_index];
        if (pkt->dts != AV_NOPTS_VALUE) {
            if (last != AV_NOPTS_VALUE && pkt->dts <= last)
                s.DtsIncreasing = false;
            last = pkt->dts;
        }
        const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pts != AV_NOPTS_VALUE) {
            s.Start = std::min(s.Start, pts * tb);
            s.End = std::max(s.End, (pts + pkt->duration) * tb);
        }
        ffapi::av_packet_unref(pkt);
    }
    ffapi::av_packet_free(&pkt);
    ffapi::avformat_close_input(&ctx);
    return result;
}

inline const TStreamScan* FindStream(const std::vector<TStreamScan>& AScan, AVMediaType AType)
{
    for (const TStreamScan& s : AScan)
        if (s.Type == AType)
            return &s;
    return nullptr;
}

// The frame numbers drawn into the first and the last picture of a file.
inline std::pair<int, int> FirstAndLastFrameNumber(const std::string& APath)
{
    TAVProbe probe;
    if (!probe.LoadFile(APath))
        return {-2, -2};
    int first = -2;
    int last = -2;
    while (probe.Decode()) {
        const TFrameInfo& info = probe.FrameInfo();
        const int n = FrameNumberFromLuma(info.Picture.data[0], info.Picture.linesize[0],
                                          info.Width, info.Height);
        if (first == -2)
            first = n;
        last = n;
    }
    return {first, last};
}

// Conversions into a folder of the test's own.
class TTranscodeTest : public TTestFolder {
protected:
    using TSetter = std::function<void(TTestTranscoder&)>;
    // Opens the inputs and the output as the component would, then converts
    // in this thread. ABeforeOutput runs between the inputs and the output.
    void RunConversion(TTestTranscoder& AFFmpeg, const std::vector<std::string>& AInputs,
                       const std::string& AOutput, const TSetter& ABeforeOutput = {},
                       bool AJoin = false)
    {
        for (const std::string& input : AInputs)
            ASSERT_TRUE(AFFmpeg.OpenInputFile(ClipPath(input)))
                << input << ": " << AFFmpeg.LastErrMsg();
        if (ABeforeOutput)
            ABeforeOutput(AFFmpeg);
        ASSERT_GT(AFFmpeg.OpenOutputFile(AOutput, AJoin), 0) << AFFmpeg.LastErrMsg();
        AFFmpeg.StartConvert(false, TThreadPriority::tpNormal);
        EXPECT_TRUE(AFFmpeg.EncodersAndDecodersClosed());
    }
};
