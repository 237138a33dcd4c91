// When the frame rate set so far names no norm, a target takes the norm of the
// first video stream of the opened inputs that has one.

#include <string>

#include "tests/engine/options/OptionsTestSupport.h"
#include "tests/fixtures/Clips.h"

TEST(TargetInputs, TheFirstInputWithANormDecides)
{
    const struct {
        std::vector<const char*> inputs;
        const char* defaultNorm;
        int height;
    } cases[] = {
        {{"ntsc.avi"}, "pal", 240},
        {{"mpeg4_mp2.avi"}, "ntsc", 288},
        {{"pcm16_stereo.wav", "ntsc.avi", "mpeg4_mp2.avi"}, "pal", 240},  // no video in the first
        {{"pcm16_stereo.wav"}, "ntsc", 240},                              // none: the default norm
    };
    for (const auto& c : cases) {
        TOptionsTranscoder ffmpeg(4);
        for (const char* input : c.inputs)
            ASSERT_TRUE(ffmpeg.OpenInput(ClipPath(input))) << input;
        ffmpeg.SetOption("r", "50");
        ffmpeg.ApplyTarget("vcd", "auto", c.defaultNorm);
        EXPECT_EQ(ffmpeg.State().Fframe_height, c.height)
            << c.inputs.front() << " " << c.defaultNorm;
    }
}
