// Each picture keeps its time against the sound through the window's video
// entries, at every source rate: a camera's numbered pictures with beeps,
// 10, 15, 25 and 50 a second, through the AVI entries (MPEG-4 and DivX at 25
// a second, XviD at the source's rate), the 3GP entry (12 a second) and the
// MP4 and Matroska entries. Read from the output itself: its stamps (in AVI
// the places of its chunks) and content, where the beeps set in against the
// input's, and where each numbered picture first shows against its own time.
// AVI cannot carry the MP3 encoder's delay: the sound plays 25 ms late and
// the pictures follow it to the nearest picture; they came a whole picture
// late, after an empty second chunk (75 ms behind the sound at 10 a second,
// 42 ms at 15). A fixed lower rate showed each picture up to a slot late
// (3GP: 90 ms from 25 and 50 a second; MP4's 25 from 50, 40 ms).

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TimedContent.h"
#include "tests/fixtures/Clips.h"

namespace {

using PicturesAgainstSound = TTestFolder;

// How much later than in AInput the beeps set in in AOutput (the middle of
// them), seconds.
double SoundLateness(const TTimedContent& AInput, const TTimedContent& AOutput)
{
    std::vector<double> late;
    for (const double onset : AOutput.Onsets) {
        const auto nearest = std::ranges::min_element(
            AInput.Onsets, {}, [&](double AIn) { return std::fabs(AIn - onset); });
        if (nearest != AInput.Onsets.end())
            late.push_back(onset - *nearest);
    }
    return Median(late);
}

// Places between the first and the last picture packet without a packet: an
// AVI's empty chunks.
int64_t EmptyPlaces(const std::vector<int64_t>& AStamps)
{
    if (AStamps.empty())
        return 0;
    const auto [low, high] = std::ranges::minmax(AStamps);
    return high - low + 1 - static_cast<int64_t>(AStamps.size());
}

struct TEntryRow {
    int Key;
    double Rate;   // the output's pictures a second; 0: the source's
    double Bound;  // seconds a picture may be off against the sound; 0: as AVI's
};

}  // namespace

TEST_F(PicturesAgainstSound, EachPictureKeepsItsTimeAgainstTheSoundAtEverySourceRate)
{
    // A picture can only be placed on its output's grid: within half an
    // output picture and at most 30 ms; the 3GP entry within half its slot;
    // Matroska writes each picture by its own stamp on its encoder's ticks,
    // within 0.6 of one. A millisecond for reading the onsets of lossy sound.
    const auto within = [](double ARate) { return std::min(0.5 / ARate, 0.030) + 0.001; };
    constexpr double MatroskaTicks = 30000 / 1001.0;
    const TEntryRow rows[] = {{100, 25, 0}, {102, 25, 0},
                              {104, 0, 0},  {109, 12, 0.5 / 12 + 0.001},
                              {101, 25, 0}, {105, MatroskaTicks, 0.6 / MatroskaTicks + 0.001}};
    const int sourceRates[] = {10, 15, 25, 50};
    std::vector<TEntryJob> jobs;
    for (const int rate : sourceRates)
        for (const TEntryRow& row : rows)
            jobs.push_back(NumberedEntryJob(ClipPath("beeps_" + std::to_string(rate) + "fps.mov"),
                                            row.Key, folder, jobs.size()));
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    size_t job = 0;
    for (const int rate : sourceRates) {
        const TTimedContent input = ReadTimedContent(jobs[job].Input);
        ASSERT_EQ(input.Pictures.size(), 100u);
        ASSERT_GE(input.Onsets.size(), 4u);
        for (const TEntryRow& row : rows) {
            const size_t i = job++;
            SCOPED_TRACE(testing::Message() << rate << " a second through " << row.Key);
            ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
            const TTimedContent output = ReadTimedContent(jobs[i].Output);
            const double outRate = row.Rate > 0 ? row.Rate : rate;
            const double soundLate = SoundLateness(input, output);
            ASSERT_FALSE(std::isnan(soundLate));
            // The first picture shows from the output's start, whenever its
            // time: the others show where it ends.
            std::vector<double> offsets;
            for (const auto& [number, time] : output.Pictures)
                if (const auto in = input.Pictures.find(number);
                    number > 0 && in != input.Pictures.end())
                    offsets.push_back(time - in->second - soundLate);
            ASSERT_GE(offsets.size(), std::min<size_t>(100, std::lround(100 * outRate / rate)) - 2);
            const auto [early, late] = std::ranges::minmax(offsets);
            EXPECT_LE(std::max(-early, late), row.Bound > 0 ? row.Bound : within(outRate))
                << "pictures from " << early << " to " << late << " s against the sound, "
                << "the sound " << soundLate << " s late, middle " << Median(offsets);
            if (EntryExtension(row.Key) == ".avi") {
                EXPECT_EQ(EmptyPlaces(output.PictureStamps), 0);
            }
            if (row.Key == 104) {
                // The source's rate: every picture, once but for the first,
                // which holds the start for the sound's delay where that
                // comes to a picture or more; 100 pictures at 10 a second.
                EXPECT_EQ(output.Pictures.size(), 100u);
                EXPECT_EQ(std::ranges::count(output.Shown, 0) + 99, output.Shown.size());
                if (rate == 10) {
                    EXPECT_EQ(output.Shown.size(), 100u);
                }
            }
        }
    }
}
