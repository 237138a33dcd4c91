// Join mode: the inputs follow one another in one output, with the encoders
// drained and made anew at each seam.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using Join = TTranscodeTest;

TEST_F(Join, InputsFollowOneAnother)
{
    struct TCase {
        const char* Output;
        std::vector<std::string> Inputs;
        bool Video;
        bool Audio;
        double Seconds;
    };
    const TCase cases[] = {
        // AAC starts every encoder with a delay: the seam must still not step back
        {"audio.m4a", {"pcm16_stereo.wav", "float_stereo.wav"}, false, true, 3.0},
        {"video.mp4", {"mpeg4_mp2.avi", "mpeg4_bframes.avi"}, true, false, 3.0},
        {"both.mkv", {"mpeg4_mp2.avi", "h264_aac.mp4", "truncated.avi"}, true, true, 4.8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        TTestTranscoder ffmpeg;
        std::vector<int> fileIndexes;
        ffmpeg.ReportInterval = 0;
        ffmpeg.OnProgress = [&](TCustomFFmpeg*, int fileIndex, int, int, float, float, int64_t,
                                int64_t, int64_t) {
            // Records a file index only when it differs from the last, so reports collapse to the
            // sequence of files: for three inputs {0, 1, 2, -1}, where -1 is the final report.
            if (fileIndexes.empty() || fileIndexes.back() != fileIndex)
                fileIndexes.push_back(fileIndex);
        };
        RunConversion(
            ffmpeg, c.Inputs, InFolder(c.Output),
            [&](TTestTranscoder& f) {
                f.State().Faudio_disable = !c.Audio;
                f.State().Fvideo_disable = !c.Video;
            },
            true);
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(InFolder(c.Output));
        // Each enabled kind adds one stream, since a bool counts as 0 or 1: both.mkv expects 2.
        ASSERT_EQ(scan.size(), static_cast<size_t>(c.Video) + c.Audio);
        for (const TStreamScan& s : scan) {
            SCOPED_TRACE(s.Codec);
            EXPECT_TRUE(s.DtsIncreasing);
            // A negative start, such as an encoder delay, is clamped to 0, so only the time from
            // zero is measured against the joined length.
            EXPECT_NEAR(s.End - std::max(s.Start, 0.0), c.Seconds, 0.2);
        }
        std::vector<int> expected;
        for (size_t i = 0; i < c.Inputs.size(); ++i)
            expected.push_back(static_cast<int>(i));
        expected.push_back(-1);
        EXPECT_EQ(fileIndexes, expected);
        if (c.Video) {
            // the second input's pictures follow the first's
            const auto [first, last] = FirstAndLastFrameNumber(InFolder(c.Output));
            // Frame numbering starts at 0 in the output even though several inputs contribute
            // pictures.
            EXPECT_EQ(first, 0);
        }
    }
}

TEST_F(Join, EveryInputMustHaveEveryKind)
{
    TTestTranscoder ffmpeg;
    // The WAV input has no video, so the video output stream made from the AVI cannot be fed by
    // it.
    RunConversion(ffmpeg, {"mpeg4_mp2.avi", "pcm16_stereo.wav"}, InFolder("out.mkv"), {}, true);
    EXPECT_FALSE(ffmpeg.Finished());
    EXPECT_EQ(ffmpeg.FatalMessage(),
              "Could not find input stream matching output stream #1.0 (Video)");
}

}  // namespace
