// Counts, first indexes and the records of a file and of its streams, and
// what each query reports without a file or for a wrong stream.

#include <cmath>

#include "tests/engine/probe/ProberTestSupport.h"

TEST(StreamInfo, CountsAndFirstIndexesByKind)
{
    const struct {
        const char* Clip;
        // A First index is -1 when the file has no stream of that kind. Programs is 1 only for the
        // MPEG-TS clip, and 0 for the other containers.
        int Streams, Programs, Audio, Video, Subtitle, FirstAudio, FirstVideo, FirstSubtitle;
    } cases[] = {
        {"mpeg4_mp2.avi", 2, 0, 1, 1, 0, 1, 0, -1}, {"pcm16_stereo.wav", 1, 0, 1, 0, 0, 0, -1, -1},
        {"dvdsub.mkv", 2, 0, 0, 1, 1, -1, 0, 1},    {"many_streams.mkv", 21, 0, 20, 1, 0, 1, 0, -1},
        {"mpeg2_mp2.ts", 2, 1, 1, 1, 0, 1, 0, -1},  {"still.png", 1, 0, 0, 1, 0, -1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        // A fresh probe for each clip keeps any state left by the previous case out of the counts.
        TCustomAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip))) << probe.LastErrMsg();
        EXPECT_EQ(probe.StreamCount(), c.Streams);
        EXPECT_EQ(probe.ProgramCount(), c.Programs);
        EXPECT_EQ(probe.AudioStreamCount(), c.Audio);
        EXPECT_EQ(probe.VideoStreamCount(), c.Video);
        EXPECT_EQ(probe.SubtitleStreamCount(), c.Subtitle);
        EXPECT_EQ(probe.FirstAudioStreamIndex(), c.FirstAudio);
        EXPECT_EQ(probe.FirstVideoStreamIndex(), c.FirstVideo);
        EXPECT_EQ(probe.FirstSubtitleStreamIndex(), c.FirstSubtitle);
        // FileSize must be positive for every opened file, including a still picture.
        EXPECT_GT(probe.FileSize(), 0);
    }
}

TEST(StreamInfo, AudioRecords)
{
    const struct {
        const char* Clip;
        const char* Codec;
        int Channels, SampleRate;
        AVSampleFormat Format;
    } cases[] = {
        {"pcm16_stereo.wav", "pcm_s16le", 2, 44100, AV_SAMPLE_FMT_S16},
        {"pcm_u8.wav", "pcm_u8", 1, 22050, AV_SAMPLE_FMT_U8},
        {"float_stereo.wav", "pcm_f32le", 2, 48000, AV_SAMPLE_FMT_FLT},
        {"ac3_51.ac3", "ac3", 6, 48000, AV_SAMPLE_FMT_FLTP},
        {"mpeg4_mp2.avi", "mp2", 2, 44100, AV_SAMPLE_FMT_S16P},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        TCustomAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip)));
        const TAudioStreamInfo info = probe.FirstAudioStreamInfo();
        // The codec name is matched by prefix only, so a longer name that begins with the expected
        // one also passes.
        EXPECT_TRUE(info.CodecName.starts_with(c.Codec)) << info.CodecName;
        EXPECT_EQ(info.Channels, c.Channels);
        EXPECT_EQ(info.SampleRate, c.SampleRate);
        EXPECT_EQ(info.SampleFormat, c.Format);
        // Even uncompressed PCM in WAV must report a positive bit rate.
        EXPECT_GT(info.BitRate, 0);
    }
}

TEST(StreamInfo, VideoRecordWithTimesAndDisplayShape)
{
    TCustomAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("h264_aac_16x9.mp4")));
    const TVideoStreamInfo info = probe.FirstVideoStreamInfo();
    EXPECT_TRUE(info.CodecName.starts_with("h264")) << info.CodecName;
    EXPECT_EQ(info.Width, 320);
    EXPECT_EQ(info.Height, 240);
    // 320x240 pixels is 4:3, yet 16:9 is expected, so AspectRatio is the display shape and not
    // Width divided by Height.
    EXPECT_NEAR(info.AspectRatio, 16.0 / 9.0, 1e-4);
    EXPECT_EQ(info.PixFmt, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(info.FrameRate.num, 25);
    EXPECT_EQ(info.FrameRate.den, 1);
    EXPECT_EQ(info.Language, "und");
    // The stream's own times and the same in microseconds.
    EXPECT_EQ(info.StartTimeScaled, 0);
    EXPECT_GT(info.Duration, 0);
    // 80000 us of slack is two pictures at 25 per second.
    EXPECT_NEAR(static_cast<double>(info.DurationScaled), 2000000, 80000);

    // Loading a second file into the same probe replaces the first; the records below come from
    // the TS clip.
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg2_mp2.ts")));
    const TVideoStreamInfo ts = probe.GetVideoStreamInfo(0);
    // 90 kHz ticks: the scaled start time is the same instant in microseconds.
    ASSERT_GT(ts.StartTime, 0);
    // 90 kHz ticks times 100/9 gives microseconds, e.g. 126000 ticks -> 1400000 us. Multiplying
    // before dividing keeps the integer result exact for tick counts that are multiples of 9.
    EXPECT_EQ(ts.StartTimeScaled, ts.StartTime * 100 / 9);
}

TEST(StreamInfo, SubtitleRecordAndLanguage)
{
    TCustomAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("dvdsub.mkv")));
    // Index 1 agrees with FirstSubtitle 1 for this clip in the counts table.
    EXPECT_TRUE(probe.IsSubtitleStream(1));
    EXPECT_TRUE(probe.FirstSubtitleStreamInfo().CodecName.starts_with("dvdsub"))
        << probe.FirstSubtitleStreamInfo().CodecName;

    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg2_mp2.ts")));
    EXPECT_EQ(probe.FirstAudioStreamInfo().Language, "eng");
}

TEST(StreamInfo, FileRecordFromTags)
{
    TCustomAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("tagged.mp3")));
    const TFileStreamInfo info = probe.FileStreamInfo();
    EXPECT_EQ(info.Title, "Tagged Title");
    EXPECT_EQ(info.Author, "Tagged Artist");
    EXPECT_EQ(info.Album, "Tagged Album");
    EXPECT_EQ(info.Genre, "Blues");
    EXPECT_EQ(info.Comment, "Tagged comment");
    EXPECT_EQ(info.Copyright, "");
    EXPECT_EQ(info.Year, 2010);
    EXPECT_EQ(info.Track, 3);
    EXPECT_EQ(info.TimeStamp, 0);
    EXPECT_NEAR(static_cast<double>(info.Duration), 2000000, 100000);
    EXPECT_GT(info.BitRate, 0);
}

// Each bad query returns a record with -1 numbers and empty names, sets LastErrMsg and logs one
// error from the probe. IsAudioStream on a valid stream of another kind returns false without
// logging, which is why only four lines are counted.
TEST(StreamInfo, WrongStreamsReportAndGiveResetRecords)
{
    TCustomAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    // The load's own lines are dropped, so only the four bad queries below are counted.
    TProberEnvironment::Log.Clear();

    EXPECT_EQ(probe.GetAudioStreamInfo(0).Channels, -1);
    EXPECT_EQ(probe.LastErrMsg(), "stream #0 is not audio stream.");
    const TVideoStreamInfo video = probe.GetVideoStreamInfo(5);
    EXPECT_EQ(video.Width, -1);
    EXPECT_EQ(video.AspectRatio, -1.0f);
    EXPECT_EQ(probe.LastErrMsg(), "stream index #5 is invalid.");
    EXPECT_EQ(probe.FirstSubtitleStreamInfo().CodecName, "");
    EXPECT_EQ(probe.LastErrMsg(), "no subtitle stream.");
    EXPECT_FALSE(probe.IsVideoStream(-1));
    EXPECT_EQ(probe.LastErrMsg(), "stream index #-1 is invalid.");
    EXPECT_FALSE(probe.IsAudioStream(0));
    EXPECT_TRUE(probe.IsAudioStream(1));

    const std::vector<TLogInfo> lines = TProberEnvironment::Log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const TLogInfo& line : lines) {
        EXPECT_EQ(line.Sender, &probe);
        EXPECT_EQ(line.LogLevel, llError);
    }

    ASSERT_TRUE(probe.LoadFile(ClipPath("pcm16_stereo.wav")));
    const TVideoStreamInfo none = probe.FirstVideoStreamInfo();
    EXPECT_EQ(none.AspectRatio, -1.0f);
    EXPECT_EQ(none.Height, -1);
    // An audio-only file gives a reset video record with its own "no video stream." message, not
    // the invalid-index one.
    EXPECT_EQ(probe.LastErrMsg(), "no video stream.");
}

TEST(StreamInfo, WithoutFileEveryQueryGivesItsEmptyValue)
{
    TCustomAVProbe probe;
    EXPECT_EQ(probe.StreamCount(), -1);
    EXPECT_EQ(probe.ProgramCount(), -1);
    EXPECT_EQ(probe.VideoStreamCount(), -1);
    EXPECT_EQ(probe.FirstAudioStreamIndex(), -1);
    EXPECT_EQ(probe.FileSize(), -1);
    EXPECT_EQ(probe.FileName(), "");
    EXPECT_EQ(probe.FormatName(), "");

    // The count and name queries above are left out of the log check. Only the three record and
    // kind queries below are counted.
    TProberEnvironment::Log.Clear();
    const TFileStreamInfo info = probe.FileStreamInfo();
    EXPECT_EQ(info.Duration, -1);
    EXPECT_EQ(info.StartTime, -1);
    EXPECT_EQ(info.Year, -1);
    EXPECT_EQ(info.Title, "");
    EXPECT_FALSE(probe.IsAudioStream(0));
    EXPECT_EQ(probe.FirstAudioStreamInfo().SampleRate, -1);
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
    const std::vector<TLogInfo> lines = TProberEnvironment::Log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const TLogInfo& line : lines) {
        EXPECT_EQ(line.LogMsg, "file not loaded.");
        // Without a file these log at warning level, while a bad stream on a loaded file logs at
        // error level.
        EXPECT_EQ(line.LogLevel, llWarning);
    }
}
