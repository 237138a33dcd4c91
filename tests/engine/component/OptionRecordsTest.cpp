// Defaults of the option records and the option text format.

#include <gtest/gtest.h>

#include "engine/component/ConvertRecords.h"

namespace {

// Every text field of the output record, to dirty and to check.
constexpr std::string TOutputOptions::*OutputTexts[] = {
    &TOutputOptions::FileName,       &TOutputOptions::FileExt,
    &TOutputOptions::FileFormat,     &TOutputOptions::AudioCodec,
    &TOutputOptions::AudioPreset,    &TOutputOptions::AudioLanguage,
    &TOutputOptions::AudioTag,       &TOutputOptions::VideoCodec,
    &TOutputOptions::VideoPreset,    &TOutputOptions::FrameRate,
    &TOutputOptions::FrameSize,      &TOutputOptions::FrameAspectRatio,
    &TOutputOptions::VideoTag,       &TOutputOptions::VideoFilters,
    &TOutputOptions::VideoLanguage,  &TOutputOptions::SubtitleCodec,
    &TOutputOptions::SubtitlePreset, &TOutputOptions::SubtitleLanguage,
    &TOutputOptions::ExtOptions,
};

// Text fields of the Info record nested in TOutputOptions, dirtied and checked through o.Info.
constexpr std::string TStreamInfo::*InfoTexts[] = {
    &TStreamInfo::Title,   &TStreamInfo::Author, &TStreamInfo::Copyright,
    &TStreamInfo::Comment, &TStreamInfo::Album,  &TStreamInfo::Genre,
};

// Integer fields and their defaults: "not set" is -1, but the audio sync
// method and the tag start at 0.
constexpr std::pair<int TOutputOptions::*, int> OutputIntegers[] = {
    {&TOutputOptions::PacketSize, -1},
    {&TOutputOptions::MuxRate, -1},
    {&TOutputOptions::AudioVolume, -1},
    {&TOutputOptions::AudioChannels, -1},
    {&TOutputOptions::AudioSampleRate, -1},
    {&TOutputOptions::AudioBitrate, -1},
    {&TOutputOptions::AudioBitRateTolerance, -1},
    {&TOutputOptions::AudioSyncMethod, 0},
    {&TOutputOptions::CropTop, -1},
    {&TOutputOptions::CropBottom, -1},
    {&TOutputOptions::CropLeft, -1},
    {&TOutputOptions::CropRight, -1},
    {&TOutputOptions::GroupPictureSize, -1},
    {&TOutputOptions::VideoBitrate, -1},
    {&TOutputOptions::VideoMaxRate, -1},
    {&TOutputOptions::VideoMinRate, -1},
    {&TOutputOptions::VideoBitRateTolerance, -1},
    {&TOutputOptions::VideoBufSize, -1},
    {&TOutputOptions::VideoSyncMethod, -1},
    {&TOutputOptions::Tag, 0},
};

// Every boolean field of the output record; each defaults to false.
constexpr bool TOutputOptions::*OutputSwitches[] = {
    &TOutputOptions::DisableAudio, &TOutputOptions::DisableVideo,  &TOutputOptions::DisableSubtitle,
    &TOutputOptions::InputSync,    &TOutputOptions::CopyTimestamp, &TOutputOptions::CustomHook,
    &TOutputOptions::Join,
};

// Every field is first set away from its default, so each check proves InitOutputOptions writes
// that field rather than leaving a constructed value.
TEST(OptionRecords, InitOutputOptionsGivesEveryFieldItsDefault)
{
    // Only its address matters: it gives Data a non-null value that Init must reset to nullptr.
    int data = 0;
    TOutputOptions o;
    for (auto text : OutputTexts)
        o.*text = "set";
    for (auto text : InfoTexts)
        o.Info.*text = "set";
    // 77 differs from both defaults, -1 and 0.
    for (auto [field, value] : OutputIntegers)
        o.*field = 77;
    for (auto field : OutputSwitches)
        o.*field = true;
    o.MuxDelay = o.MuxPreload = 3.5f;
    // 0 differs from NOTIME, the default these must return to.
    o.TimeStart = o.TimeLength = 0;
    // Aggregate order is TimeStamp, Year, Track, then the six texts, replacing the earlier "set"
    // texts with other non-empty ones.
    o.Info = {1.5, 2001, 3, "t", "a", "c", "m", "b", "g"};
    // Non-default enum values: the defaults are ttIgnore, ntAuto and, for NormDefault, ntPAL
    // rather than auto.
    o.TargetType = ttDVD;
    o.NormType = ntNTSC;
    o.NormDefault = ntNTSC;
    o.Data = &data;

    InitOutputOptions(o);

    for (auto text : OutputTexts)
        EXPECT_TRUE((o.*text).empty());
    for (auto text : InfoTexts)
        EXPECT_TRUE((o.Info.*text).empty());
    for (auto [field, value] : OutputIntegers)
        EXPECT_EQ(o.*field, value);
    for (auto field : OutputSwitches)
        EXPECT_FALSE(o.*field);
    EXPECT_EQ(o.MuxDelay, -1.0f);
    EXPECT_EQ(o.MuxPreload, -1.0f);
    EXPECT_EQ(o.TimeStart, NOTIME);
    EXPECT_EQ(o.TimeLength, NOTIME);
    EXPECT_EQ(o.Info.TimeStamp, -1.0);
    EXPECT_EQ(o.Info.Year, -1);
    EXPECT_EQ(o.Info.Track, -1);
    EXPECT_EQ(o.TargetType, ttIgnore);
    EXPECT_EQ(o.NormType, ntAuto);
    EXPECT_EQ(o.NormDefault, ntPAL);
    EXPECT_EQ(o.Data, nullptr);
}

TEST(OptionRecords, InitInputOptionsGivesEveryFieldItsDefault)
{
    int data = 0;
    // Fields in declaration order: FileName, FileFormat, TimeStart, ProgramID, ExtOptions, Tag,
    // Data; each is checked below against its default.
    TInputOptions i{"in.avi", "avi", 5, 3, "a=1", 9, &data};
    InitInputOptions(i);
    EXPECT_TRUE(i.FileName.empty());
    EXPECT_TRUE(i.FileFormat.empty());
    EXPECT_EQ(i.TimeStart, NOTIME);
    EXPECT_EQ(i.ProgramID, -1);
    EXPECT_TRUE(i.ExtOptions.empty());
    EXPECT_EQ(i.Tag, 0);
    EXPECT_EQ(i.Data, nullptr);
}

// A case pairs an option text with the lines SplitOptionText must return for it.
struct TSplitCase {
    const char* Text;
    std::vector<TOptionLine> Lines;
};

TEST(OptionRecords, SplitOptionTextSeparatesLinesAtEveryBreakAndMarker)
{
    const std::vector<TOptionLine> ab = {{"a", "1"}, {"b", "2"}};
    // The literal "<CRLF>" marker, "\n", "\r\n" and "\r" all break lines; whitespace around the
    // text is dropped, and a whitespace-only text gives no lines. An empty line between two others
    // gives {"", ""}, while "a=" followed by two markers gives only one empty line.
    const TSplitCase cases[] = {
        {"a=1<CRLF>b=2", ab},
        {"a=1\nb=2", ab},
        {"a=1\r\nb=2", ab},
        {"a=1\rb=2", ab},
        {"  \r\na=1\nb=2\r\n\t", ab},
        {"vcodec=mpeg4<CRLF>vb=800000", {{"vcodec", "mpeg4"}, {"vb", "800000"}}},
        // split at the first "=" only; no "=" gives an empty value
        {"vf=crop=1:2<CRLF>an", {{"vf", "crop=1:2"}, {"an", ""}}},
        {"a=1\n\nb=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
        {"a=<CRLF><CRLF>", {{"a", ""}, {"", ""}}},
        {"", {}},
        {" \r\n ", {}},
    };
    // The text is streamed on failure to show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(SplitOptionText(c.Text), c.Lines) << "text: " << c.Text;
}

}  // namespace
