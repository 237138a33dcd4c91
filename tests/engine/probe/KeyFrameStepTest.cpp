// Stepping to the next and the previous key frame and to the previous
// picture, on clips with and without B-frames.

#include <algorithm>

#include "tests/engine/probe/ProberTestSupport.h"

namespace {

// The numbers of the key frames, found by decoding the whole clip.
std::vector<int> KeyFrames(const std::string& AClip)
{
    TAVProbe probe;
    EXPECT_TRUE(probe.LoadFile(ClipPath(AClip)));
    std::vector<int> keys;
    while (probe.Decode(-1))
        if (probe.FrameInfo().IsKeyFrame)
            keys.push_back(FrameNumber(probe));
    return keys;
}

// Decodes from the start until the picture with the given number is held.
void DecodeUpTo(TAVProbe& AProbe, int ANumber)
{
    ASSERT_TRUE(AProbe.Seek(0, TSeekFlags{}));
    do {
        ASSERT_TRUE(AProbe.Decode(-1)) << "picture " << ANumber << " not found";
    } while (FrameNumber(AProbe) != ANumber);
}

const char* const KeyFrameClips[] = {"mpeg4_mp2.avi", "h264_aac.mp4"};

}  // namespace

TEST(KeyFrameStep, NextKeyFrameFollowsThePicture)
{
    for (const char* clip : KeyFrameClips) {
        SCOPED_TRACE(clip);
        const std::vector<int> keys = KeyFrames(clip);
        ASSERT_GE(keys.size(), 3u);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(clip)));
        // From no picture, then from each key frame in turn.
        for (size_t k = 1; k < keys.size(); ++k) {
            ASSERT_TRUE(probe.DecodeNextKeyFrame(-1)) << probe.LastErrMsg();
            EXPECT_EQ(FrameNumber(probe), keys[k]);
            EXPECT_TRUE(probe.FrameInfo().IsKeyFrame);
        }
    }
}

TEST(KeyFrameStep, PreviousKeyFrameLiesBeforeThePicture)
{
    for (const char* clip : KeyFrameClips) {
        SCOPED_TRACE(clip);
        const std::vector<int> keys = KeyFrames(clip);
        ASSERT_GE(keys.size(), 3u);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(clip)));
        for (int start : {keys[2] + 1, keys[2], keys[1] + 5}) {
            SCOPED_TRACE(start);
            DecodeUpTo(probe, start);
            const int expected = *std::prev(std::lower_bound(keys.begin(), keys.end(), start));
            ASSERT_TRUE(probe.DecodePreviousKeyFrame(-1)) << probe.LastErrMsg();
            EXPECT_EQ(FrameNumber(probe), expected);
            EXPECT_TRUE(probe.FrameInfo().IsKeyFrame);
        }
    }
}

TEST(KeyFrameStep, PreviousKeyFrameOfTheFirstPictureIsItself)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("h264_aac.mp4")));
    ASSERT_TRUE(probe.Decode(-1));
    ASSERT_EQ(probe.FrameInfo().PTS, 0);
    ASSERT_TRUE(probe.DecodePreviousKeyFrame(-1)) << probe.LastErrMsg();
    EXPECT_EQ(FrameNumber(probe), 0);
}

TEST(KeyFrameStep, PreviousPictureStepsBackOneAtATime)
{
    for (const char* clip : KeyFrameClips) {
        SCOPED_TRACE(clip);
        const std::vector<int> keys = KeyFrames(clip);
        ASSERT_GE(keys.size(), 2u);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(clip)));
        // Across a key frame into the group before it.
        const int start = keys[1] + 2;
        DecodeUpTo(probe, start);
        for (int expected = start - 1; expected >= keys[1] - 2; --expected) {
            ASSERT_TRUE(probe.DecodePreviousFrame(-1)) << probe.LastErrMsg();
            EXPECT_EQ(FrameNumber(probe), expected);
            EXPECT_EQ(probe.FrameInfo().PTS, expected * int64_t{40000});
        }
        // A seek drops the picture but keeps its time to step back from.
        ASSERT_TRUE(probe.Seek(0, TSeekFlags{}));
        ASSERT_FALSE(probe.FrameInfo().Ready);
        ASSERT_TRUE(probe.DecodePreviousFrame(-1)) << probe.LastErrMsg();
        EXPECT_EQ(FrameNumber(probe), keys[1] - 3);
    }
}

TEST(KeyFrameStep, AfterTheEndThePreviousKeyFrameIsFoundFromTheLastTime)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    const std::vector<int> keys = KeyFrames("mpeg4_mp2.avi");
    while (probe.Decode(-1)) {
    }
    ASSERT_TRUE(probe.Eof());
    // The last picture stays; its key frame lies before it.
    ASSERT_EQ(FrameNumber(probe), 49);
    ASSERT_TRUE(probe.DecodePreviousKeyFrame(-1)) << probe.LastErrMsg();
    EXPECT_EQ(FrameNumber(probe), *std::prev(std::lower_bound(keys.begin(), keys.end(), 49)));
}

TEST(KeyFrameStep, FromTheFirstPictureThePreviousKeyFrameIsTheFirstPicture)
{
    // AVI keeps no presentation times; with B-frames its first picture is
    // still timed at 0, so the search ends on it.
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_bframes.avi")));
    ASSERT_TRUE(probe.Decode(-1));
    ASSERT_EQ(FrameNumber(probe), 0);
    ASSERT_EQ(probe.FrameInfo().PTS, 0);
    EXPECT_TRUE(probe.DecodePreviousKeyFrame(-1)) << probe.LastErrMsg();
    EXPECT_EQ(FrameNumber(probe), 0);
}
