// Creating a transcoder: the file limit and the state of a new object.

#include <gtest/gtest.h>

#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

TEST(TranscoderCreate, FileLimitOutsideOneTo512IsRefused)
{
    for (int maxFiles : {0, 513, -1, INT32_MIN})
        EXPECT_THROW(TCustomFFmpeg{maxFiles}, EAssertionFailed) << maxFiles;
    for (int maxFiles : {1, 512}) {
        TCustomFFmpeg ffmpeg(maxFiles);
        EXPECT_EQ(ffmpeg.MaxFiles(), maxFiles);
    }
}

TEST(TranscoderCreate, NewObjectIsIdleWithDefaultIntervals)
{
    TCustomFFmpeg ffmpeg(20);
    EXPECT_EQ(ffmpeg.ReportInterval, 500000);
    EXPECT_EQ(ffmpeg.PreviewInterval, 100000);
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);
    EXPECT_FALSE(ffmpeg.Finished());
    EXPECT_FALSE(ffmpeg.FatalException());
    EXPECT_EQ(ffmpeg.FatalMessage(), "");
    EXPECT_EQ(ffmpeg.LastErrMsg(), "");
}

TEST(TranscoderCreate, FileTablesHoldExactlyTheLimit)
{
    TFakeTranscoder ffmpeg(2);
    ffmpeg.AddFakeFiles(2, 2);
    EXPECT_THROW(ffmpeg.AddFakeFiles(1, 0), FFmpegException);
    EXPECT_THROW(ffmpeg.AddFakeFiles(0, 1), FFmpegException);
    EXPECT_EQ(ffmpeg.nb_input_files(), 2);
    EXPECT_EQ(ffmpeg.nb_output_files(), 2);
}

}  // namespace
