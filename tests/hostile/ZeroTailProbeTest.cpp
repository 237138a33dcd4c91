// An unfinished download (a real head, then GiBs of zeros) is described by
// its head, by the prober and by a task of the conversion component: the
// zeros end the file, so their readers never search them; nor do the
// prober's seeks. What they read is measured, not how long it takes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/UnicodeProtocol.h"
#include "engine/probe/AVProbe.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/hostile/ConversionRun.h"
#include "tests/hostile/ZeroTail.h"

namespace {

void PutLittleEndian(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 44.1 kHz 16-bit stereo WAV of ASilence bytes of zero samples (sparse),
// then one second of a ramp.
void WriteSilentWav(const std::string& APath, uint32_t ASilence)
{
    constexpr uint32_t RampBytes = 44100 * 4;
    std::string header = "RIFF";
    PutLittleEndian(header, 36 + ASilence + RampBytes, 4);
    header += "WAVEfmt ";
    for (const auto& [value, size] :
         {std::pair{16u, 4}, {1u, 2}, {2u, 2}, {44100u, 4}, {44100u * 4, 4}, {4u, 2}, {16u, 2}})
        PutLittleEndian(header, value, size);
    header += "data";
    PutLittleEndian(header, ASilence + RampBytes, 4);
    std::ofstream(APath, std::ios::binary | std::ios::trunc) << header;
    ASSERT_EQ(::truncate(APath.c_str(), static_cast<off_t>(header.size() + ASilence)), 0);
    std::string ramp;
    for (uint32_t i = 0; i < RampBytes / 2; ++i)
        PutLittleEndian(ramp, (i * 64) & 0xFFFF, 2);
    std::ofstream(APath, std::ios::binary | std::ios::app) << ramp;
}

}  // namespace

TEST(ZeroTail, ADownloadIsDescribedByItsHeadInMoments)
{
    TFFmpegVCL component;
    ASSERT_TRUE(component.LoadAVLib("")) << component.LastErrMsg();
    for (const TZeroTailCase& c : ZeroTailShapes) {
        TAVProbe clip;
        ASSERT_TRUE(clip.LoadFile(ClipPath(c.Clip))) << clip.LastErrMsg();
        // A head that ends in its first packets, and one that holds half.
        for (const double share : {0.1, 0.5}) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(share));
            const TZeroFile input = ZeroTailFile(c.Clip, share, c.Name);
            TAVProbe probe;
            bool loaded = false;
            EXPECT_LT(BytesReadDuring([&] { loaded = probe.LoadFile(input.Path); }),
                      ZeroTailReadBound);
            int task = -1;
            EXPECT_LT(BytesReadDuring([&] { task = component.AddTask(input.Path); }),
                      ZeroTailReadBound);
            EXPECT_EQ(task >= 0, loaded) << component.LastErrMsg();
            if (!loaded) {
                // Refused with the reason: too little of the head is there.
                EXPECT_FALSE(probe.LastErrMsg().empty());
                continue;
            }
            EXPECT_EQ(probe.StreamCount(), clip.StreamCount());
            // Not the time GiBs would last at the head's bit rate.
            EXPECT_LE(probe.FileStreamInfo().Duration, clip.FileStreamInfo().Duration);
        }
        component.ClearTasks();
    }
}

// Zeros that belong to a file are read: a WAV whose silence is longer than
// a zero tail that ends a file converts whole.
TEST(ZeroTail, SilenceInAFileConvertsWhole)
{
    const std::string input = HomeFile("silence.wav");
    WriteSilentWav(input, static_cast<uint32_t>(2 * ZeroTailMinimum));
    const std::string output = HomeFile("silence_converted.wav");
    TOutputOptions options;
    options.AudioCodec = "pcm_s16le";
    TConversionRun run;
    ASSERT_TRUE(run.Add(input, output, options)) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;

    TAVProbe in, out;
    ASSERT_TRUE(in.LoadFile(input)) << in.LastErrMsg();
    ASSERT_TRUE(out.LoadFile(output)) << out.LastErrMsg();
    EXPECT_NEAR(out.FileStreamInfo().Duration, in.FileStreamInfo().Duration, 50000);
}

// Seeking and stepping to key frames in an unfinished download read its
// head, not its zeros. Once its stop flag is set, the prober reads no more.
TEST(ZeroTail, SeeksInADownloadReadAPartOfTheZerosAndStop)
{
    ASSERT_TRUE(LoadTestLibraries(ProberLibraries));
    constexpr int64_t Size = int64_t(256) << 20;
    // A real MP3 whole with its cover, and half of each kind of generated head.
    struct THead {
        std::string Source, Name;
        double Share;
    };
    std::vector<THead> heads{{RealMediaPath("mp3/bear-id3.mp3"), "download_cover.mp3", 1}};
    for (const TZeroTailCase& c : ZeroTailShapes)
        heads.push_back({ClipPath(c.Clip), c.Name, 0.5});
    for (const THead& head : heads) {
        SCOPED_TRACE(head.Name);
        const TZeroFile input = ZeroTailFileOf(head.Source, head.Share, head.Name, Size);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(input.Path)) << probe.LastErrMsg();
        // Given after the load, as to a prober handed to another thread.
        std::atomic<bool> stop{false};
        probe.SetStopFlag(&stop);
        const int64_t middle = probe.FileStreamInfo().Duration / 2;
        const std::pair<const char*, std::function<void()>> calls[] = {
            {"seek to the middle", [&] { probe.Seek(middle, TSeekFlags{}); }},
            {"seek to a minute", [&] { probe.Seek(60000000, TSeekFlags{}); }},
            {"seek to an hour", [&] { probe.Seek(3600000000LL, TSeekFlags{}); }},
            {"next key frame", [&] { probe.DecodeNextKeyFrame(-1); }},
            {"previous key frame", [&] { probe.DecodePreviousKeyFrame(-1); }},
            {"previous frame", [&] { probe.DecodePreviousFrame(-1); }},
        };
        for (const bool stopped : {false, true}) {
            stop = stopped;
            for (const auto& [what, call] : calls) {
                SCOPED_TRACE(std::string(what) + (stopped ? ", stopped" : ""));
                EXPECT_LT(BytesReadDuring(call), stopped ? 65536 : Size / 4);
            }
        }
    }
}
