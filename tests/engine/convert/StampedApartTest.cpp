// Files whose pictures are stamped an hour after their sound, the pictures
// and the sound really lasting 5 s: the pictures' times break away from the
// file's content and are moved back to play beside the sound from the
// start, so the conversion ends at once with 5 s of output. With the time
// stamps copied as they are, the frame decision still stops at the
// content's end.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using StampedApart = TTranscodeTest;

constexpr double Content = 5.0;  // seconds

// A conversion that ran away would repeat a picture for the hour: a frame
// limit far above the content's ends it.
void LimitFrames(TTestTranscoder& AFFmpeg)
{
    AFFmpeg.State().Fmax_frames[AVMEDIA_TYPE_VIDEO] = 1000;
}

TEST_F(StampedApart, PicturesPlayBesideTheSound)
{
    for (const char* input : {"stamped_apart.asf", "stamped_apart.mkv", "stamped_apart.ts"})
        for (const char* output : {"apart.mkv", "apart.mp4"}) {
            SCOPED_TRACE(std::string(input) + " -> " + output);
            TTestTranscoder ffmpeg;
            const std::string out = InFolder(output);
            RunConversion(ffmpeg, {input}, out, LimitFrames);
            ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
            const auto scan = ScanFile(out);
            for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
                const TStreamScan* s = FindStream(scan, type);
                ASSERT_TRUE(s);
                SCOPED_TRACE(s->Codec);
                EXPECT_TRUE(s->DtsIncreasing);
                EXPECT_NEAR(s->Start, 0, 0.1);
                EXPECT_NEAR(s->End, Content, Content / 10);
            }
            TAVProbe probe;
            ASSERT_TRUE(probe.LoadFile(out));
            EXPECT_NEAR(probe.FileStreamInfo().Duration / 1e6, Content, Content / 10);
            // Every picture, in order: none repeated for the hour.
            const auto [first, last] = FirstAndLastFrameNumber(out);
            EXPECT_EQ(first, 0);
            EXPECT_NEAR(last, Content * 25 - 1, 2);
        }
}

TEST_F(StampedApart, CopiedTimesStopAtTheContentsEnd)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("copied.avi");
    RunConversion(ffmpeg, {"stamped_apart.mkv"}, out, [](TTestTranscoder& f) {
        LimitFrames(f);
        f.State().Fcopy_ts = 1;
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const auto scan = ScanFile(out);
    // Each stream ends at the content's end, with the slack a decoder's
    // delay may need; the pictures are the content's, not the frame limit's
    // worth of repeats.
    for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const TStreamScan* s = FindStream(scan, type);
        ASSERT_TRUE(s);
        SCOPED_TRACE(s->Codec);
        EXPECT_LE(s->End, Content + 2.1);
    }
    EXPECT_LE(FindStream(scan, AVMEDIA_TYPE_VIDEO)->Packets, (Content + 2.1) * 25);
}

}  // namespace
