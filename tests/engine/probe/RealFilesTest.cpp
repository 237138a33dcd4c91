// Faults found probing real files: a duration the library only estimated
// from a bit rate (a raw MPEG-1 video stream marked variable-rate claims
// 104857600 bit/s), and picture times of AVI files with B-frames, checked
// against the frame numbers drawn into every picture.

#include "tests/engine/probe/ProberTestSupport.h"

TEST(RealFiles, ADurationEstimatedFromABitRateIsMeasured)
{
    // 100 pictures at 25 per second.
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("vbr_raw.m1v"))) << probe.LastErrMsg();
    EXPECT_NEAR(probe.FileStreamInfo().Duration, 4000000, 40000);
    EXPECT_NEAR(probe.FirstVideoStreamInfo().DurationScaled, 4000000, 40000);
    // The file still decodes from its start after the measurement.
    ASSERT_TRUE(probe.Decode(-1));
    EXPECT_EQ(FrameNumber(probe), 0);
}

TEST(RealFiles, PictureTimesMatchTheDrawnFrameNumbers)
{
    const struct {
        const char* Clip;
        int Frames;
    } cases[] = {{"mpeg4_bframes.avi", 25}, {"mpeg4_mp2.avi", 50}, {"h264_aac.mp4", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip)));
        for (int n = 0; n < c.Frames; ++n) {
            ASSERT_TRUE(probe.Decode(-1)) << n;
            EXPECT_EQ(probe.FrameInfo().PTS, FrameNumber(probe) * 40000) << "picture " << n;
        }
    }
}
