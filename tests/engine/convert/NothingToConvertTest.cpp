// Inputs with nothing to convert, as users have them: stream headers without
// a packet (WAV, GIF, AVI, WMV) and 20 samples at 80 kHz, which no
// resampler turns into a sample. In every entry of the window the task fails
// with the one reason, whatever the container would write of its header,
// and leaves no file.

#include "engine/common/ErrorCodes.h"
#include "tests/engine/convert/EntryConversion.h"
#include "tests/fixtures/Clips.h"

namespace {

using NothingToConvert = TTestFolder;

}  // namespace

TEST_F(NothingToConvert, AnOutputWithNoPictureAndNoSoundFailsInEveryEntry)
{
    const struct {
        const char* Clip;
        bool Sound;  // has a sound stream: a sound entry takes no stream of a GIF
    } inputs[] = {{"header_only.wav", true},
                  {"header_only.gif", false},
                  {"header_only.avi", true},
                  {"header_only.wmv", true},
                  {"short_80khz.wav", true}};
    const std::vector<int> keys = MainEntryKeys();
    ASSERT_EQ(keys.size(), 47u);
    // The first category's entries write sound alone.
    const int soundCategory = MainCatalogue().Categories()[0].CategoryNumber;
    std::vector<TEntryJob> jobs;
    for (const auto& input : inputs)
        for (const int key : keys)
            jobs.push_back({ClipPath(input.Clip), key,
                            InFolder(std::to_string(jobs.size()) + EntryExtension(key))});
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << jobs[i].Input << " through " << jobs[i].Key);
        EXPECT_FALSE(ends[i].Finished);
        const bool noStream =
            !inputs[i / keys.size()].Sound && jobs[i].Key / 100 == soundCategory + 1;
        EXPECT_EQ(ends[i].Code, noStream ? AVERROR_NO_OUTPUT_STREAM : AVERROR_NOTHING_TO_CONVERT)
            << ends[i].Error;
    }
    EXPECT_TRUE(std::filesystem::is_empty(InFolder("")));
}
