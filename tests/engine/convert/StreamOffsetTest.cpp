// Streams that start a little apart keep their offset through the window's
// entries, in every kind of container: a phone's pictures 83 ms after its
// sound (the first picture held where the output's rate is constant), a
// WebM's sound 44 ms after its pictures (silence before it, which keeps its
// place also where the container times the sound by its samples from the
// start, as RealMedia does, or where the encoder's delay would move it, as
// WMA's in ASF). Checked on the content: against the onset of the tone,
// each numbered picture shows where it showed in the input, within half a
// picture (in AVI, which cannot carry the MP3 encoder's delay, the pictures
// follow it to the nearest picture); the sound was 41 to 46 ms off in
// RealMedia and ASF.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TimedContent.h"
#include "tests/fixtures/Clips.h"

namespace {

using StreamOffset = TTestFolder;

// The middle of how much later than in AInput each picture shows in
// AOutput, both against their tone's onset; seconds.
double MedianLateness(const TTimedContent& AInput, const TTimedContent& AOutput)
{
    std::vector<double> late;
    for (const auto& [number, time] : AOutput.Pictures)
        if (const auto in = AInput.Pictures.find(number); in != AInput.Pictures.end())
            late.push_back((time - AOutput.Onset()) - (in->second - AInput.Onset()));
    return Median(late);
}

}  // namespace

TEST_F(StreamOffset, StreamsALittleApartKeepTheirOffsetInEveryContainer)
{
    // Both clips and the outputs 25 pictures a second (Matroska times each
    // picture as its input does). AVI, MP4, Matroska, an MPEG program
    // stream, ASF, RealMedia; the pictures' clip not through ASF, whose WMA
    // decoder gives nothing of the first 43 ms of a sound that starts at
    // the file's start, where its tone starts.
    const struct {
        const char* Clip;
        int Key;
    } cases[] = {{"late_pictures.mp4", 104}, {"late_pictures.mp4", 101}, {"late_pictures.mp4", 105},
                 {"late_pictures.mp4", 107}, {"late_pictures.mp4", 114}, {"late_sound.webm", 104},
                 {"late_sound.webm", 101},   {"late_sound.webm", 105},   {"late_sound.webm", 107},
                 {"late_sound.webm", 108},   {"late_sound.webm", 114}};
    std::vector<TEntryJob> jobs;
    for (const auto& c : cases)
        jobs.push_back(NumberedEntryJob(ClipPath(c.Clip), c.Key, folder, jobs.size()));
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << jobs[i].Input << " through " << jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TTimedContent output = ReadTimedContent(jobs[i].Output);
        ASSERT_GE(output.Pictures.size(), 45u);
        EXPECT_NEAR(MedianLateness(ReadTimedContent(jobs[i].Input), output), 0, 0.02);
    }
}

// An ASS subtitle track from 0 s, the pictures and the sound from 0.3 s for
// 2 s (Matroska): an output starts where the streams it carries start, and
// lasts their 2 s where it leaves the subtitles out; it lasted from the
// subtitle's start, 2.3 s. The Matroska entry carries the subtitles, and
// so starts with them.
TEST_F(StreamOffset, ASubtitleThatStartsFirstStartsOnlyTheOutputsThatCarryIt)
{
    const std::string clip = ClipPath("subtitle_first.mkv");
    std::vector<TEntryCase> cases{
        {clip, 104, 50, 1, 25}, {clip, 1102, 50, 1, 25}, {clip, 105, 50, 1, 0}};
    cases[0].Length = cases[1].Length = 2.0;
    cases[2].Length = 2.3;
    ExpectEntryOutputs(cases, InFolder(""));
}
