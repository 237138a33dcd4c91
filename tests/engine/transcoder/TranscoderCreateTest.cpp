// Creating a transcoder: the file limit and the state of a new object.

#include <gtest/gtest.h>

#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

// Each of 0, 513, -1 and INT32_MIN must make the constructor raise EAssertionFailed. The two
// bounds 1 and 512 are accepted, and MaxFiles reports them back unchanged.
TEST(TranscoderCreate, FileLimitOutsideOneTo512IsRefused)
{
    for (int maxFiles : {0, 513, -1, INT32_MIN})
        EXPECT_THROW(TCustomFFmpeg{maxFiles}, EAssertionFailed) << maxFiles;
    for (int maxFiles : {1, 512}) {
        TCustomFFmpeg ffmpeg(maxFiles);
        EXPECT_EQ(ffmpeg.MaxFiles(), maxFiles);
    }
}

// A fresh object holds no files, has neither finished nor failed, and has empty messages. Its
// report and preview intervals start at 500000 and 100000.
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
    // A limit of 2 means two inputs and two outputs fill both tables. A third file of either kind
    // raises FFmpegException, and the counts stay at 2, so a refused add leaves nothing behind.
    TFakeTranscoder ffmpeg(2);
    ffmpeg.AddFakeFiles(2, 2);
    EXPECT_THROW(ffmpeg.AddFakeFiles(1, 0), FFmpegException);
    EXPECT_THROW(ffmpeg.AddFakeFiles(0, 1), FFmpegException);
    EXPECT_EQ(ffmpeg.nb_input_files(), 2);
    EXPECT_EQ(ffmpeg.nb_output_files(), 2);
}

TEST(TranscoderCreate, PerStreamTablesTakeAnyNumberOfStreams)
{
    TFakeTranscoder ffmpeg(2);
    // beyond the 20 streams the tables once held
    ffmpeg.SetInputTsScale(1, 25, 1.5);
    ffmpeg.SetStreamId(40, 7);
    EXPECT_EQ(ffmpeg.InputTsScale(1, 25), 1.5);
    EXPECT_EQ(ffmpeg.StreamIdFor(40), 7);
    // entries never written read as 0
    EXPECT_EQ(ffmpeg.InputTsScale(1, 24), 0);
    EXPECT_EQ(ffmpeg.InputTsScale(1, 1000), 0);
    EXPECT_EQ(ffmpeg.InputTsScale(0, 25), 0);
    EXPECT_EQ(ffmpeg.StreamIdFor(41), 0);
    // a file or stream that cannot exist is refused, never written
    EXPECT_THROW(ffmpeg.SetInputTsScale(2, 0, 1.0), FFmpegException);
    EXPECT_THROW(ffmpeg.SetInputTsScale(0, -1, 1.0), FFmpegException);
    EXPECT_THROW(ffmpeg.SetStreamId(-1, 1), FFmpegException);
    EXPECT_EQ(ffmpeg.InputTsScale(2, 0), 0);
}

}  // namespace
