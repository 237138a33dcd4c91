// A file of more than 20 streams: the stream maps, the input time-stamp
// scales and the output stream identifiers reach every stream of it.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using ManyStreams = TTestFolder;

// The stream identifiers of a written file (the PIDs of an MPEG-TS file).
std::vector<int> StreamIds(const std::string& APath)
{
    std::vector<int> ids;
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return ids;
    ffapi::avformat_find_stream_info(ctx, nullptr);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ids.push_back(ctx->streams[i]->id);
    ffapi::avformat_close_input(&ctx);
    return ids;
}

}  // namespace

TEST_F(ManyStreams, TheTwentyFirstStreamIsMappedScaledAndNumbered)
{
    // many_streams.mkv: one video stream and 20 audio streams.
    TTestTranscoder ffmpeg;
    ffmpeg.SetOption("itsscale", "20:1");
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("many_streams.mkv"))) << ffmpeg.LastErrMsg();
    for (int i = 0; i <= 20; ++i)
        ffmpeg.SetOption("map", "0:" + std::to_string(i));
    const std::string output = InFolder("all.ts");
    ASSERT_GT(ffmpeg.OpenOutputFile(output, false), 0) << ffmpeg.LastErrMsg();
    for (int i = 2; i <= 20; ++i) {
        if (i == 20)
            ffmpeg.SetOption("streamid", "20:4000");
        ffmpeg.SetOption("newaudio", "");
    }
    ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();

    const std::vector<int> ids = StreamIds(output);
    ASSERT_EQ(ids.size(), 21u);
    EXPECT_EQ(ids[20], 4000);
    const std::vector<TStreamScan> scan = ScanFile(output);
    for (size_t i = 1; i < scan.size(); ++i)
        EXPECT_GT(scan[i].Packets, 0) << "stream " << i;
}
