// Sound that changes its shape mid-stream, as the window converts it: MP3s
// joined with `cat` (channels, rate), a chained Ogg, AC-3 switching between
// 5.1 and stereo, samples that change their depth. Every part converts at
// its own rate, through a sound entry and a video entry alike, and the other
// rows of the batch go on; a damaged DTS track converts or fails its row
// with a reason, but never ends the process.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/SoundLevels.h"
#include "tests/fixtures/RealMedia.h"

namespace {

using SoundShapeChange = TTestFolder;

constexpr int Mp3 = 200, Avi = 100;
// The MP3 encoder's delay, samples of silence before the sound: an MP3 file's
// own header has the decoder leave them out, MP3 in AVI keeps them.
constexpr int Mp3EncoderDelay = 576 + 529;

struct TShapeCase {
    const char* Clip;
    // Seconds of sound the input holds, part by part as its decoder gives it.
    double Seconds;
    double Amplitude;  // of the 440 Hz tone of the first channel, in the input
    // A time in the middle of each part: the tone sounds there, at its pitch.
    std::vector<double> Parts;
    // The tone of the second channel where there is one, and the middles of
    // the parts that have it: a stereo part after a mono one keeps it.
    double RightTone;
    std::vector<double> RightParts;
};

// 1152 samples an MP3 frame at 44.1 kHz (40 a part), 576 at 22.05 kHz (41 a
// part); 1536 samples an AC-3 frame.
const TShapeCase ShapeCases[] = {
    {"joined_stereo_mono_stereo.mp3",
     3 * 40 * 1152 / 44100.0,
     0.5,
     {0.5, 1.55, 2.6},
     660,
     {0.5, 2.6}},
    {"joined_mono_stereo.mp3", 2 * 40 * 1152 / 44100.0, 0.5, {0.5, 1.55}, 660, {1.55}},
    {"joined_44k_22k_44k.mp3",
     2 * 40 * 1152 / 44100.0 + 41 * 576 / 22050.0,
     0.5,
     {0.5, 1.6, 2.65},
     660,
     {0.5, 1.6, 2.65}},
    {"chained.ogg", 2.5, 0.5, {0.75, 2}, 660, {0.75}},
    {"ac3_51_stereo_51.ts", 96 * 1536 / 48000.0, 0.25, {0.5, 1.5, 2.5}, 550, {0.5, 1.5, 2.5}},
    {"ac3_51_stereo_51.ac3", 96 * 1536 / 48000.0, 0.25, {0.5, 1.5, 2.5}, 550, {0.5, 1.5, 2.5}},
    {"s302m_24_16.ts", 2, 0.5, {0.5, 1.5}, 660, {0.5, 1.5}},
};

}  // namespace

TEST_F(SoundShapeChange, EachPartConvertsAtItsOwnRateBesideOtherRows)
{
    std::vector<TEntryJob> jobs;
    for (const TShapeCase& c : ShapeCases)
        for (const int key : {Mp3, Avi})
            jobs.push_back(NumberedEntryJob(ClipPath(c.Clip), key, folder, jobs.size()));
    // A row beside them, and a DTS track damaged so that its frames change
    // their layout and rate (as the conversion fuzzer found it).
    const size_t plain = jobs.size();
    jobs.push_back(NumberedEntryJob(ClipPath("tone.ogg"), Mp3, folder, jobs.size()));
    const size_t damaged = jobs.size();
    for (const int key : {Mp3, Avi})
        jobs.push_back(NumberedEntryJob(MORVIK_FUZZ_KEPT_FOLDER "/convert/damaged_dts.mp4", key,
                                        folder, jobs.size()));

    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < plain; ++i) {
        const TShapeCase& c = ShapeCases[i / 2];
        SCOPED_TRACE(testing::Message() << c.Clip << " through " << jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TSoundSamples sound = DecodeSound(jobs[i].Output);
        ASSERT_TRUE(sound.Error.empty()) << sound.Error;
        const int delay = jobs[i].Key == Avi ? Mp3EncoderDelay : 0;
        const double seconds = static_cast<double>(sound.Channels[0].size() - delay) / sound.Rate;
        EXPECT_NEAR(seconds, c.Seconds, 1152.0 / sound.Rate);
        for (const double middle : c.Parts)
            EXPECT_GT(
                ToneAmplitude(sound.Channels[0], sound.Rate, 440, middle - 0.15, middle + 0.15),
                0.2 * c.Amplitude)
                << "at " << middle << " s";
        if (sound.ChannelCount() > 1) {
            for (const double middle : c.RightParts)
                EXPECT_GT(ToneAmplitude(sound.Channels[1], sound.Rate, c.RightTone, middle - 0.15,
                                        middle + 0.15),
                          0.2 * c.Amplitude)
                    << "the second channel at " << middle << " s";
        }
    }
    EXPECT_TRUE(ends[plain].Finished) << ends[plain].Error;
    for (size_t i = damaged; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "damaged DTS through " << jobs[i].Key);
        if (!ends[i].Finished) {
            EXPECT_FALSE(ends[i].Error.empty());
            EXPECT_FALSE(std::filesystem::exists(jobs[i].Output));
        }
    }
}

// The row's duration, the progress total: the whole length, a chained Ogg's
// streams one after another.
TEST_F(SoundShapeChange, TheProberReadsTheWholeLength)
{
    for (const TShapeCase& c : ShapeCases) {
        SCOPED_TRACE(c.Clip);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip))) << probe.LastErrMsg();
        EXPECT_NEAR(static_cast<double>(probe.FileStreamInfo().Duration) / 1e6, c.Seconds, 0.05);
    }
}

// Real files joined with `cat` to a clip of another rate: a 48 kHz VBR MP3
// (its frame-counting header and tags kept in front) and a 44.1 kHz one, a
// 48 kHz Vorbis Ogg (bytes that are no page between its pages) chained to a
// 44.1 kHz one. Each part keeps its length and its pitch, and the join's
// length is listed whole.
TEST_F(SoundShapeChange, RealFilesJoinedWithCatConvertWhole)
{
    const struct {
        const char* Real;
        const char* Clip;
        double ClipSeconds;
        double ToneAt;  // in the clip's part, from the join's start
    } joins[] = {
        {"mp3/bear-vbr-xing-header.mp3", "tagged.mp3", 2, 1.5},
        {"ogg/bear_vorbis_gap.ogg", "tone.ogg", 5, 2.5},
    };
    std::vector<TEntryJob> jobs;
    std::vector<double> seconds;
    for (const auto& join : joins) {
        const std::filesystem::path joined =
            folder / ("joined" + std::to_string(jobs.size()) +
                      std::filesystem::path(join.Clip).extension().string());
        {
            std::ofstream out(joined, std::ios::binary);
            for (const std::string& part : {RealMediaPath(join.Real), ClipPath(join.Clip)})
                out << std::ifstream(part, std::ios::binary).rdbuf();
        }
        const double length = *RealFactsOf(join.Real).Duration + join.ClipSeconds;
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(joined.string())) << probe.LastErrMsg();
        EXPECT_NEAR(static_cast<double>(probe.FileStreamInfo().Duration) / 1e6, length, 0.1)
            << joined;
        for (const int key : {Mp3, Avi}) {
            jobs.push_back(NumberedEntryJob(joined.string(), key, folder, jobs.size()));
            seconds.push_back(length);
        }
    }
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << joins[i / 2].Real << " through " << jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TSoundSamples sound = DecodeSound(jobs[i].Output);
        ASSERT_TRUE(sound.Error.empty()) << sound.Error;
        // Each part's own encoder delay and header frame stay in a join.
        EXPECT_NEAR(static_cast<double>(sound.Channels[0].size()) / sound.Rate, seconds[i],
                    2 * 1152.0 / sound.Rate + 0.05);
        const double at = *RealFactsOf(joins[i / 2].Real).Duration + joins[i / 2].ToneAt;
        EXPECT_GT(ToneAmplitude(sound.Channels[0], sound.Rate, 440, at - 0.25, at + 0.25), 0.1);
    }
}
