// Seeking by time and by bytes, the start time of the seek stream, seeks to
// the start and past the end, and what a seek leaves in LastErrMsg.

#include "tests/engine/probe/ProberTestSupport.h"

namespace {

// The picture's number agrees with its time (25 pictures a second).
void ExpectTimeMatchesPicture(const TAVProbe& AProbe)
{
    EXPECT_EQ(AProbe.FrameInfo().PTS, FrameNumber(AProbe) * int64_t{40000});
}

}  // namespace

TEST(Seek, ByTimeLandsOnAKeyFrameOnTheRequestedSide)
{
    const struct {
        const char* Clip;
        int64_t Target;
        bool Backward;
    } cases[] = {
        {"mpeg4_mp2.avi", 1000000, true},
        {"mpeg4_mp2.avi", 1000000, false},
        {"h264_aac.mp4", 1000000, true},
        {"h264_aac.mp4", 1000000, false},
        // Its video starts well after 0: times count from the stream's start.
        // (Backward seeks in MPEG-TS search by bytes and may land after the
        // target, so only forward ones are exact enough here.)
        {"mpeg2_mp2.ts", 1000000, false},
        {"mpeg2_mp2.ts", 600000, false},
        {"mpeg4_mp2.avi", 1480000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Clip << " " << c.Target << (c.Backward ? " backward" : " forward"));
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip)));
        ASSERT_TRUE(
            probe.Seek(c.Target, c.Backward ? TSeekFlags{TSeekFlag::sfBackward} : TSeekFlags{}))
            << probe.LastErrMsg();
        ASSERT_TRUE(probe.Decode(-1));
        EXPECT_TRUE(probe.FrameInfo().IsKeyFrame);
        ExpectTimeMatchesPicture(probe);
        // Key frames come at least every 12 pictures (480 ms).
        if (c.Backward) {
            EXPECT_LE(probe.FrameInfo().PTS, c.Target);
            EXPECT_GT(probe.FrameInfo().PTS, c.Target - 480000);
        } else {
            EXPECT_GE(probe.FrameInfo().PTS, c.Target);
            EXPECT_LT(probe.FrameInfo().PTS, c.Target + 480000);
        }
    }
}

TEST(Seek, ByBytes)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg2_mp2.ts")));
    const int64_t half = probe.FileSize() / 2;
    ASSERT_TRUE(probe.Seek(half, TSeekFlags{TSeekFlag::sfByte})) << probe.LastErrMsg();
    ASSERT_TRUE(probe.Decode(-1));
    EXPECT_GE(probe.FrameInfo().Position, half);
    EXPECT_GT(FrameNumber(probe), 10);
    EXPECT_LT(FrameNumber(probe), 45);
    ExpectTimeMatchesPicture(probe);
}

TEST(Seek, SuccessLeavesTheNewPositionInLastErrMsg)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    ASSERT_TRUE(probe.Seek(1000000, TSeekFlags{TSeekFlag::sfBackward}));
    EXPECT_EQ(probe.LastErrMsg(),
              "seek to position " + std::to_string(probe.Position()) + " bytes");
}

TEST(Seek, StartAndBeforeTheStartGoToTheFirstPicture)
{
    for (int64_t target : {int64_t{0}, int64_t{-5000000}}) {
        SCOPED_TRACE(target);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg2_mp2.ts")));
        ASSERT_TRUE(probe.Seek(1500000, TSeekFlags{}));
        ASSERT_TRUE(probe.Decode(-1));
        ASSERT_GT(FrameNumber(probe), 0);
        ASSERT_TRUE(probe.Seek(target, TSeekFlags{})) << probe.LastErrMsg();
        ASSERT_TRUE(probe.Decode(-1));
        EXPECT_EQ(FrameNumber(probe), 0);
        EXPECT_EQ(probe.FrameInfo().PTS, 0);
    }
}

TEST(Seek, PastTheEndFails)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    ASSERT_TRUE(probe.Decode(-1));
    EXPECT_FALSE(probe.Seek(100000000, TSeekFlags{}));
    EXPECT_EQ(probe.LastErrMsg(), "could not seek to position 100.000 seconds");
    // The picture is dropped, its time kept for stepping back.
    EXPECT_FALSE(probe.FrameInfo().Ready);
}

TEST(Seek, WithoutFileNothingHappens)
{
    TAVProbe probe;
    EXPECT_FALSE(probe.Seek(0, TSeekFlags{}));
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
}
