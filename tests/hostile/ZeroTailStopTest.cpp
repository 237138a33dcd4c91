// A stop reaches a conversion whose demuxer searches a GiB of zeros inside
// its file (an AVI's zeroed JUNK chunk, a hole in a Matroska file):
// Stop(True) returns within its goal, the task ends stopped, and its output
// holds what was converted before. A download of an MP3 or an MP4 converts
// its head and ends; a stop while the end of its written zeros is looked for
// ends it at once. A WAV download, whose header declares the samples its
// zeros stand for, converts as that silence, and a stop ends it at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/probe/AVProbe.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/SilentEndings.h"
#include "tests/hostile/StopGoal.h"
#include "tests/hostile/ZeroTail.h"

TEST(ZeroTail, StopReachesAConversionSearchingTheZeros)
{
    for (const TSearchedZeros& c : SearchedZerosCases) {
        SCOPED_TRACE(c.Name);
        const TZeroFile input = SearchedZerosFile(c, uint32_t(1) << 30, TZeros::Sparse);
        const std::string output = HomeFile(std::string("stopped_") + c.Name + ".avi");
        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            TConversionRun run;
            if (!run.Add(input.Path, output, AviOptions()))
                return NoStop(run.LastErrMsg());
            run.Component.Start(1);
            // The worker has read into the zeros: its demuxer searches them.
            if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + (1 << 20); }))
                return NoStop("the worker did not read into the zeros");
            const TRealTimeRun stop = StopWithinGoal([&] { run.Component.Stop(true); });
            const TTerminateInfo info = run.End();
            EXPECT_FALSE(info.Finished);
            EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
            return stop;
        });
        if (c.Junk)
            continue;  // nothing comes before the zeros
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        EXPECT_TRUE(probe.Decode()) << probe.LastErrMsg();
    }
}

// A download converts its head and ends, as its zeros end the file: an MP3,
// and an MP4 cut in half whose index, written first, points into the zeros.
// Written zeros are read to find where they begin, again once the file has
// changed since it was added; a stop meanwhile ends the task within half a
// second.
TEST(ZeroTail, ADownloadConvertsItsHeadAndAStopWhileItsEndIsSoughtEndsAtOnce)
{
    TOutputOptions mp3;
    mp3.AudioCodec = "libmp3lame";
    mp3.DisableVideo = true;
    const struct {
        std::string Source;
        double Share;
        TOutputOptions Options;
        const char* Output;
    } downloads[] = {{RealMediaPath("mp3/bear-id3.mp3"), 1, mp3, "download_converted.mp3"},
                     {ClipPath("tagged.mp3"), 1, mp3, "download_converted.mp3"},
                     {ClipPath("moov_first.mp4"), 0.5, AviOptions(), "download_converted.avi"}};
    for (const auto& download : downloads) {
        SCOPED_TRACE(download.Source);
        const std::string name = std::filesystem::path(download.Source).filename();
        const std::string output = HomeFile(download.Output);
        {
            const TZeroFile input = ZeroTailFileOf(download.Source, download.Share, name);
            std::filesystem::remove(output);
            TConversionRun whole;
            ASSERT_TRUE(whole.Add(input.Path, output, download.Options)) << whole.LastErrMsg();
            TTerminateInfo info;
            EXPECT_LT(SecondsOf([&] { info = whole.Run(); }), ZeroTailBoundSeconds);
            EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
            TAVProbe original, converted;
            ASSERT_TRUE(original.LoadFile(download.Source)) << original.LastErrMsg();
            ASSERT_TRUE(converted.LoadFile(output)) << converted.LastErrMsg();
            const int64_t length = original.FileStreamInfo().Duration;
            if (download.Share == 1) {
                EXPECT_NEAR(converted.FileStreamInfo().Duration, length, 100000);
            } else {
                // The packets in the head, not those the index places in the zeros.
                EXPECT_GT(converted.FileStreamInfo().Duration, length / 4);
                EXPECT_LT(converted.FileStreamInfo().Duration, length * 3 / 4);
            }
        }
        if (download.Source == downloads[1].Source)
            continue;  // a second MP3 adds nothing to the stop
        const TZeroFile input = ZeroTailFileOf(download.Source, download.Share, name,
                                               int64_t(1) << 30, TZeros::Written);
        ExpectHoldsInRealTime([&] {
            std::filesystem::remove(output);
            TConversionRun run;
            if (!run.Add(input.Path, output, download.Options))
                return NoStop(run.LastErrMsg());
            TouchFile(input.Path);
            const int64_t before = BytesReadByProcess();
            run.Component.Start(1);
            // The worker's opening reads the zeros again, backwards from the end.
            if (!WaitUntil([&] { return BytesReadByProcess() - before > (int64_t(64) << 20); }))
                return NoStop("the worker did not read the zeros");
            const TRealTimeRun stop =
                WithinSeconds([&] { run.Component.Stop(true); }, 0.5, "the stop");
            EXPECT_FALSE(run.End().Exception);
            return stop;
        });
    }
}

// A preallocated download of a WAV of 5.6 hours whose first second has
// arrived: the header declares the rest, which reads as silence. It is
// described with its whole duration and size and converts on into the
// silence, which a stop ends at once.
TEST(ZeroTail, APreallocatedWavDownloadConvertsAsTheSilenceItDeclaresAndStopsAtOnce)
{
    constexpr TSilentEnding Download{
        "download_declared.wav", TSampleContainer::Wav, 44100, 2, 16, 1, 20000};
    const TZeroFile input = SilentEndingFile(Download, TZeros::Sparse);
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(input.Path)) << probe.LastErrMsg();
    EXPECT_NEAR(probe.FileStreamInfo().Duration, Download.Microseconds(), 50000);
    EXPECT_EQ(probe.FileSize(), static_cast<int64_t>(std::filesystem::file_size(input.Path)));

    const std::string output = HomeFile("download_declared.mp3");
    TOutputOptions options;
    options.AudioCodec = "libmp3lame";
    ExpectHoldsInRealTime([&] {
        std::filesystem::remove(output);
        TConversionRun run;
        if (!run.Add(input.Path, output, options))
            return NoStop(run.LastErrMsg());
        run.Component.Start(1);
        // The worker converts the silence past the second that arrived.
        if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + (4 << 20); }))
            return NoStop("the worker did not read into the silence");
        const TRealTimeRun stop = WithinSeconds([&] { run.Component.Stop(true); }, 0.5, "the stop");
        const TTerminateInfo info = run.End();
        EXPECT_FALSE(info.Finished);
        EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
        return stop;
    });
    std::filesystem::remove(output);
}
