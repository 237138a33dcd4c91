// The hostile inputs through the prober: opening, decoding the first picture
// and copying it into a bitmap.
#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "platform/Bitmap.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/hostile/HostileInputs.h"

TEST(HostileInputs, ThroughTheProber)
{
    ASSERT_TRUE(LoadTestLibraries(ProberLibraries));
    for (const THostileInput& input : HostileInputs()) {
        SCOPED_TRACE(input.What);
        TAVProbe probe;
        const bool loaded = probe.LoadFile(input.Path);
        if (input.Refusal) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(probe.LastErrMsg(), RefusalText(input));
            continue;
        }
        ASSERT_TRUE(loaded) << probe.LastErrMsg();
        const bool decoded = probe.Decode();
        if (input.Width == 0) {
            // Every picture is refused by the decoder, without being made.
            EXPECT_FALSE(decoded);
            EXPECT_EQ(probe.LastErrMsg(), "stream eof reached.");
            continue;
        }
        ASSERT_TRUE(decoded) << probe.LastErrMsg();
        TBitmap bitmap;
        ASSERT_TRUE(probe.CopyToBitmap(bitmap));
        EXPECT_EQ(bitmap.Width(), input.Width);
        EXPECT_EQ(bitmap.Height(), input.Height);
    }
}

// A format that reads other files is refused also when it is asked for.
TEST(HostileInputs, AFormatAskedForIsRefusedAlike)
{
    ASSERT_TRUE(LoadTestLibraries(ProberLibraries));
    const std::string clip = ClipPath("mpeg4_mp2.avi");
    for (const char* format : {"hls", "concat", "rtsp"}) {
        TAVProbe probe;
        EXPECT_FALSE(probe.LoadFile(clip, format)) << format;
        EXPECT_EQ(probe.LastErrMsg(), clip + ": " + ReadsOtherFiles) << format;
    }
}
