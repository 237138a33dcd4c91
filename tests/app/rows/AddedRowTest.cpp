// The row an add appends.

#include "app/rows/AddedRow.h"

#include "catalogue/OutputFromParameters.h"
#include "tests/app/support/EntryParameters.h"

#include <gtest/gtest.h>

namespace {

struct Added {
    TWorkingParameters Params;
    TOutputOptions Output;
};

// An add of input with the entry of key and its default option choices.
Added AddWithEntry(int key, const std::string& input)
{
    Added a;
    a.Params = EntryParameters(key, DefaultOptionTexts(key), input);
    a.Output = OutputOptionsFromParameters(a.Params);
    a.Output.FileName = a.Params.Video_OutPutFileName;  // as SetOutputFile fills it
    return a;
}

}  // namespace

TEST(AddedRow, AudioEntryRow)
{
    const Added a = AddWithEntry(200, "/in/clip.avi");
    TOptionPositions options{};
    options[int(TOptionKind::AudioBitrate)] = 10;
    options[int(TOptionKind::SampleRate)] = 4;
    const TAddedFile file{"/in/clip.avi", 90061500000, 1572864, 2};

    const TFileRow row = AddedFileRow(file, a.Output, a.Params, {0, 0}, options, ",");
    const std::array<std::string_view, SubItemCount> expected = {
        "01:01:01", "1,5MB", "clip.mp3", "", "", "", "", "3", "100", "000010000004",
        // 10 to 23: integers left unset in the record show "-1"
        "", "libmp3lame", "2", "", ".mp3", "", "-1", "", "128000", "44100", "", "True", "", ""};
    EXPECT_EQ(row.Caption, "/in/clip.avi");
    for (int i = 0; i < SubItemCount; ++i)
        EXPECT_EQ(row.SubItems[i], expected[i]) << "sub-item " << i;
}

TEST(AddedRow, VideoEntryRowWithoutDuration)
{
    // DVD: the entry leaves almost everything to the target.
    const Added a = AddWithEntry(111, "/in/a b.mpg");
    const TAddedFile file{"/in/a b.mpg", 0, 0, 0};
    const TFileRow row = AddedFileRow(file, a.Output, a.Params, {0, 11}, TOptionPositions{}, ".");
    EXPECT_EQ(row.SubItems[siDuration], "N/A");
    EXPECT_EQ(row.SubItems[siFileSize], "0MB");
    EXPECT_EQ(row.SubItems[siOutputName], "a b.mpg");
    EXPECT_EQ(row.SubItems[siTaskNumber], "1");
    EXPECT_EQ(row.SubItems[siFormatCode], "111");
    const TRowSettings s = row.Settings();
    EXPECT_EQ(s[siFileExt], "");
    EXPECT_EQ(s[siAudioChannels], "-1");
    EXPECT_EQ(s[siSampleRate], "44100");
    EXPECT_EQ(s[siDisableVideo], "False");
    EXPECT_EQ(s[siTargetType], "dvd");
    EXPECT_EQ(s[siNormType], "PAL");
}
