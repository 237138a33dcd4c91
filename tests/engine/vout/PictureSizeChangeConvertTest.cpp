// An input whose pictures shrink mid-stream, cropped and rescaled: the crop
// bands shrink with the pictures before the crop, so every picture is written.

#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

using PictureSizeChangeConvert = TTranscodeTest;

// 352x288 with bands of 100 rows at top and bottom, then 176x144, into
// 176x144: the bands become 50 rows each instead of cutting away more rows
// than the smaller picture has.
TEST_F(PictureSizeChangeConvert, BandsFollowTheNewSize)
{
    const std::string in = InFolder("shrinking.m2v");
    WritePictureRuns(in, {{352, 288, 5}, {176, 144, 5}});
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
    // 9 pictures decoded (the decoder loses the last one before the new size),
    // stamped from a frame in to the end of the tenth frame: 11 frames.
    EXPECT_EQ(video->Packets, 11);
}

}  // namespace
