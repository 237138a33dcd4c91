// Before the converter's libraries are loaded no file can be opened, and no
// unbound library function is reached.

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/MainThread.h"

namespace {

class TOpener : public TCustomFFmpeg {
public:
    TOpener() : TCustomFFmpeg(2) {}
    using TCustomFFmpeg::OpenInputFile;
    using TCustomFFmpeg::OpenOutputFile;
};

TEST(NoLibraries, OpeningFailsWithAMessage)
{
    MainThread::SetMainThread();
    TEngineScope engine;
    ASSERT_FALSE(GlobalFFmpegLoader().Loaded(ConverterLibraries));
    TOpener ffmpeg;
    EXPECT_FALSE(ffmpeg.OpenInputFile("/tmp/in.avi"));
    EXPECT_EQ(ffmpeg.LastErrMsg(), "LibAVFormat not loaded.");
    EXPECT_EQ(ffmpeg.OpenOutputFile("/tmp/out.avi", false), -1);
    EXPECT_EQ(ffmpeg.LastErrMsg(), "LibAVFormat not loaded.");
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);
}

}  // namespace
