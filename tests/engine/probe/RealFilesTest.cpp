// Faults found probing real files: a duration the library only estimated
// from a bit rate (a raw MPEG-1 video stream marked variable-rate claims
// 104857600 bit/s) or that the header leaves open (all ones in a fragmented
// MP4's tracks, no sample count in a FLAC) or took from the stamps of packets
// that hold several frames (LATM sound in MPEG-TS), and picture times of AVI files
// with B-frames, checked against the frame numbers drawn into every picture,
// and of a capture whose index leaves empty chunks where pictures were left
// out.

#include "tests/engine/probe/ProberTestSupport.h"
#include "tests/fixtures/RealMedia.h"

#include <cmath>
#include <vector>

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

TEST(RealFiles, ADurationTheHeaderLeavesOpenIsMeasured)
{
    const struct {
        const char* File;
        // Whose facts give the length: the FLAC without a sample count holds
        // the recording that the one with a cover counts (its own facts
        // line is another tool's guess from the bit rate).
        const char* LengthOf;
    } cases[] = {
        {"mp4/sample_fragmented.mp4", "mp4/sample_fragmented.mp4"},
        {"flac/bear_no_num_samples.flac", "flac/bear_with_picture.flac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const int64_t length = std::llround(*RealFactsOf(c.LengthOf).Duration * 1000000);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(RealMediaPath(c.File))) << probe.LastErrMsg();
        EXPECT_NEAR(probe.FileStreamInfo().Duration, length, 25000);
        EXPECT_NEAR(probe.FirstAudioStreamInfo().DurationScaled, length, 25000);
        if (probe.VideoStreamCount() > 0) {
            // The pictures end a little before the sound.
            EXPECT_GT(probe.FirstVideoStreamInfo().DurationScaled, length - 100000);
            EXPECT_LE(probe.FirstVideoStreamInfo().DurationScaled, length);
            // The file still decodes from its start after the measurement.
            ASSERT_TRUE(probe.Decode(-1)) << probe.LastErrMsg();
            EXPECT_EQ(probe.FrameInfo().PTS, 0);
        }
    }
}

TEST(RealFiles, ADurationFromTheLastStampsCoversTheFramesAfterThem)
{
    // Five LATM frames of 2048 samples at 44.1 kHz in one stamped packet:
    // the library's 46 ms are one frame's.
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(RealMediaPath("ts/sample_latm.ts"))) << probe.LastErrMsg();
    EXPECT_NEAR(probe.FileStreamInfo().Duration, 232200, 1000);
    EXPECT_NEAR(probe.FirstAudioStreamInfo().DurationScaled, 232200, 1000);
    // A picture's stamp covers the picture alone: 30 at 30 per second.
    TAVProbe pictures;
    ASSERT_TRUE(pictures.LoadFile(RealMediaPath("ts/sample_h264.ts"))) << pictures.LastErrMsg();
    EXPECT_EQ(pictures.FileStreamInfo().Duration, 1000000);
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

// A capture: 444 index entries of 66,667 us, 68 of them pictures. The file
// lasts its 444 entries; each picture decodes at its own entry's time, 5 to
// 11 entries after the one before (the first at 0, the second at entry 11).
TEST(RealFiles, ACapturesPicturesKeepTheTimesOfTheirEntries)
{
    constexpr int64_t Entry = 66667;
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(RealMediaPath("avi/tree.avi"))) << probe.LastErrMsg();
    EXPECT_NEAR(probe.FileStreamInfo().Duration, *RealFactsOf("avi/tree.avi").Duration * 1e6,
                Entry);
    std::vector<int64_t> entries;
    while (probe.Decode(-1)) {
        const int64_t pts = probe.FrameInfo().PTS;
        EXPECT_EQ(pts % Entry, 0) << pts;
        entries.push_back(pts / Entry);
    }
    ASSERT_EQ(entries.size(), 68u);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], 11);
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_GE(entries[i] - entries[i - 1], 5) << i;
        EXPECT_LE(entries[i] - entries[i - 1], 11) << i;
    }
}
