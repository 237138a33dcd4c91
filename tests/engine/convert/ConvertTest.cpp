// Whole conversions: the streams, their length and their pictures come out
// as the input had them.

#include <cmath>
#include <cstring>

#include "platform/Bitmap.h"

#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/SoundLevels.h"

namespace {

using Convert = TTranscodeTest;

// Each case converts one clip, with optional settings, into a file named by Output. It then checks
// which streams the output holds. Each stream's DTS must rise and its span must be within 0.15 s
// of Seconds. The probed duration must be within 0.2 s. For numbered video, the frame numbers read
// from the pictures must run from 0 to the last expected one.
TEST_F(Convert, ClipsEndToEnd)
{
    struct TCase {
        const char* Input;
        const char* Output;
        TSetter Options;
        bool Video;
        bool Audio;
        double Seconds;
        bool Numbered = true;  // the pictures still carry their numbers in order
    };
    const TCase cases[] = {
        {"mpeg4_mp2.avi", "avi_to.mp4", {}, true, true, 2.0},
        {"h264_aac.mp4", "mp4_to.avi", {}, true, true, 2.0},
        {"ntsc.avi", "ntsc.mkv", {}, true, true, 2.0},
        {"pcm16_stereo.wav", "wav_to.mp3", {}, false, true, 2.0},
        {"float_stereo.wav", "float_to.wav", {}, false, true, 1.0},
        // streams named by maps; the audio keeps time with the video
        {"mpeg4_mp2.avi", "mapped.mkv",
         [](TTestTranscoder& f) {
             f.StreamMaps() = {{0, 0, 0, 0}, {0, 1, 0, 0}};
         },
         true, true, 2.0},
        // rate and channels change through the resampler
        {"pcm16_stereo.wav", "mono.m4a",
         [](TTestTranscoder& f) {
             // Changing to one channel at 22050 Hz alters the rate and layout but not the length,
             // so 2.0 s is still expected.
             f.State().Faudio_channels = 1;
             f.State().Faudio_sample_rate = 22050;
         },
         false, true, 2.0},
        // pictures through a filter graph, and rescaled
        {"mpeg4_mp2.avi", "filtered.mkv",
         [](TTestTranscoder& f) { f.State().Fvfilters = "hflip,hflip"; }, true, true, 2.0},
        {"rgb_641x361.avi", "scaled.avi",
         [](TTestTranscoder& f) {
             // Numbered is false here, so only the stream presence and the length of the rescaled
             // pictures are checked.
             f.State().Fframe_width = 320;
             f.State().Fframe_height = 240;
         },
         true, false, 1.0, false},
        // pictures the filters hold back until the end still come out
        {"mpeg4_mp2.avi", "reversed.mkv",
         [](TTestTranscoder& f) {
             // Reversed pictures come out last number first, so Numbered is false. With audio
             // disabled, no audio stream may appear.
             f.State().Fvfilters = "reverse";
             f.State().Faudio_disable = true;
         },
         true, false, 2.0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        TTestTranscoder ffmpeg;
        RunConversion(ffmpeg, {c.Input}, InFolder(c.Output), c.Options);
        EXPECT_TRUE(ffmpeg.Finished());
        EXPECT_FALSE(ffmpeg.FatalException()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(InFolder(c.Output));
        const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
        const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
        ASSERT_EQ(video != nullptr, c.Video);
        ASSERT_EQ(audio != nullptr, c.Audio);
        for (const TStreamScan* s : {video, audio}) {
            if (!s)
                continue;
            SCOPED_TRACE(s->Codec);
            EXPECT_TRUE(s->DtsIncreasing);
            // A negative first timestamp counts as 0, so the span measured is End minus the later
            // of Start and 0.
            EXPECT_NEAR(s->End - std::max(s->Start, 0.0), c.Seconds, 0.15);
        }
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(InFolder(c.Output)));
        EXPECT_NEAR(probe.FileStreamInfo().Duration / 1e6, c.Seconds, 0.2);
        if (c.Video && c.Numbered) {
            const auto [first, last] = FirstAndLastFrameNumber(InFolder(c.Output));
            EXPECT_EQ(first, 0);
            // The last number expected is Seconds times the frame rate, less one. At 25 fps, 2.0 s
            // gives 50 pictures, numbered 0 to 49, with one picture of slack either way.
            EXPECT_NEAR(last,
                        std::lround(c.Seconds * av_q2d(probe.FirstVideoStreamInfo().FrameRate)) - 1,
                        1);
        }
    }
}

TEST_F(Convert, MixedAudioFormatsKeepTheirSine)
{
    // 8-bit, 16-bit and float input all reach a 16-bit output at the same
    // level: samples are converted by format, never read as 16-bit.
    for (const char* input : {"pcm_u8.wav", "pcm16_stereo.wav", "float_stereo.wav"}) {
        SCOPED_TRACE(input);
        TTestTranscoder ffmpeg;
        const std::string out = InFolder("level.wav");
        RunConversion(ffmpeg, {input}, out,
                      [](TTestTranscoder& f) { f.State().Faudio_codec_name = "pcm_s16le"; });
        ASSERT_TRUE(ffmpeg.Finished());
        AVFormatContext* ctx = nullptr;
        // Packets are read straight from the file without decoding. For pcm_s16le, each byte pair
        // in a packet is one signed 16-bit sample, so the largest absolute sample is the peak
        // level.
        ASSERT_GE(ffapi::avformat_open_input(&ctx, out.c_str(), nullptr, nullptr), 0);
        AVPacket* pkt = ffapi::av_packet_alloc();
        int peak = 0;
        while (ffapi::av_read_frame(ctx, pkt) >= 0) {
            const auto* s = reinterpret_cast<const int16_t*>(pkt->data);
            for (int i = 0; i < pkt->size / 2; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            ffapi::av_packet_unref(pkt);
        }
        ffapi::av_packet_free(&pkt);
        ffapi::avformat_close_input(&ctx);
        // amplitude 0.5
        EXPECT_GT(peak, 15500);
        // Half of full scale is about 16384. A peak near 8-bit full scale, or near float values
        // read as integers, would fall outside these bounds.
        EXPECT_LT(peak, 17000);
    }
}

TEST_F(Convert, StreamCopyStartsAtAKeyFrame)
{
    // The output starts at 0.5 s, inside the first group of pictures: the
    // copied video waits for the next key frame, audio is copied as it comes.
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("copy.mkv");
    RunConversion(ffmpeg, {"h264_aac.mp4"}, out, [](TTestTranscoder& f) {
        f.State().Fvideo_stream_copy = 1;
        f.State().Faudio_stream_copy = 1;
        // The start time is in microseconds: 500000 is 0.5 s.
        f.State().Fstart_time = 500000;
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const auto scan = ScanFile(out);
    const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
    const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->Codec, "h264");
    EXPECT_EQ(audio->Codec, "aac");
    EXPECT_TRUE(video->FirstIsKey);
    EXPECT_GT(video->Packets, 0);
    EXPECT_LT(video->Packets, 38);  // not before 0.5 s
    // The 2.0 s clip, cut from 0.5 s, leaves audio that ends near 1.5 s on the output's clock.
    EXPECT_NEAR(audio->End, 1.5, 0.1);
}

TEST_F(Convert, TimestampJumpInTransportStreamIsAbsorbed)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("jump.mkv");
    RunConversion(ffmpeg, {"ts_jump.ts"}, out);
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(out));
    // Carried through, a jump in the input's timestamps would stretch the duration or push a
    // stream's end out. The output must stay near 4 s, with no stream ending past 4.5 s.
    EXPECT_NEAR(probe.FileStreamInfo().Duration / 1e6, 4.0, 0.3);
    const auto scan = ScanFile(out);
    for (const TStreamScan& s : scan) {
        EXPECT_TRUE(s.DtsIncreasing);
        EXPECT_LT(s.End, 4.5);
    }
}

// Sound 2 s after the pictures: carried from the start beside them, silent
// up to its place.
TEST_F(Convert, AudioThatStartsLateStaysInPlace)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("late.mkv");
    RunConversion(ffmpeg, {"late_audio.mkv"}, out);
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    const auto scan = ScanFile(out);
    const TStreamScan* audio = FindStream(scan, AVMEDIA_TYPE_AUDIO);
    const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(audio && video);
    // Both streams start near 0, so the audio's 2 s offset is filled in rather than shifted to the
    // front.
    EXPECT_NEAR(audio->Start, 0.0, 0.1);
    EXPECT_NEAR(video->Start, 0.0, 0.1);
    const TSoundSamples sound = DecodeSound(out);
    ASSERT_FALSE(sound.Channels.empty()) << sound.Error;
    // The windows keep 0.2 s away from the 2 s boundary. The 440 Hz tone must be nearly absent
    // before it and clearly present after it.
    EXPECT_LT(ToneAmplitude(sound.Channels[0], sound.Rate, 440, 0.2, 1.8), 0.01);
    EXPECT_GT(ToneAmplitude(sound.Channels[0], sound.Rate, 440, 2.2, 3.8), 0.3);
}

TEST_F(Convert, SubtitlesKeepTheirTimes)
{
    // copied as they are, or decoded and encoded anew
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        TTestTranscoder ffmpeg;
        const std::string out = InFolder("subs.mkv");
        RunConversion(ffmpeg, {"dvdsub.mkv"}, out, [&](TTestTranscoder& f) {
            f.State().Fsubtitle_stream_copy = copy;
            // Copying leaves the codec name empty. Otherwise the dvdsub encoder re-encodes, and
            // both paths must give the same stream.
            f.State().Fsubtitle_codec_name = copy ? "" : "dvdsub";
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const auto scan = ScanFile(out);
        const TStreamScan* subtitle = FindStream(scan, AVMEDIA_TYPE_SUBTITLE);
        ASSERT_TRUE(subtitle);
        EXPECT_EQ(subtitle->Codec, "dvd_subtitle");
        // Both subtitles must survive, with their times after 0 and before 2.5 s.
        EXPECT_EQ(subtitle->Packets, 2);
        EXPECT_TRUE(subtitle->DtsIncreasing);
        EXPECT_GT(subtitle->Start, 0.0);
        EXPECT_LT(subtitle->End, 2.5);
    }
}

TEST_F(Convert, HooksSeeEveryPictureAndTheirChangesAreEncoded)
{
    // The custom hook blanks every picture from the 25th on; the preview
    // bitmap event sees every encoded picture.
    TTestTranscoder ffmpeg;
    int hooked = 0;
    int previews = 0;
    ffmpeg.OnCustomHook = [&](TCustomFFmpeg*, TBitmap* bitmap, int frameNumber, int64_t,
                              bool& update, bool&) {
        ++hooked;
        // Setting update makes the blanked bitmap, not the decoded picture, go to the encoder.
        update = frameNumber > 25;
        if (update)
            std::memset(bitmap->Bits(), 0,
                        static_cast<size_t>(bitmap->BytesPerLine()) * bitmap->Height());
    };
    // With -1, the test expects a preview for each of the 50 encoded pictures.
    ffmpeg.PreviewInterval = -1;
    ffmpeg.OnPreviewBitmap = [&](TCustomFFmpeg*, TBitmap* bitmap, int, int64_t) {
        ++previews;
        EXPECT_EQ(bitmap->Width(), 320);
    };
    const std::string out = InFolder("hooked.avi");
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out, [](TTestTranscoder& f) {
        f.State().Faudio_disable = true;
        f.State().FPostHooks = PostHookBit(phBitmap);
        f.State().Fdo_deinterlace = true;
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    // The 2 s clip holds 50 pictures, and both the hook and the preview see each one.
    EXPECT_EQ(hooked, 50);
    EXPECT_EQ(previews, 50);
    const auto [first, last] = FirstAndLastFrameNumber(out);
    EXPECT_EQ(first, 0);
    // The first picture was left alone, so its number 0 still reads. The last was blanked, so no
    // number is found and -1 comes back.
    EXPECT_EQ(last, -1);  // blank: no number to read
}

}  // namespace
