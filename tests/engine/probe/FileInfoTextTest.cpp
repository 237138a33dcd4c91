// The text description of a file: file lines in order, "N/A" cases, program,
// stream and metadata lines, the "language" tag shown only in stream lines.

#include <algorithm>
#include <regex>

#include "engine/common/MyUtils.h"
#include "tests/engine/probe/ProberTestSupport.h"

namespace {

// Loads a clip and splits its description into lines; the failure message points to CR LF line
// ends when no lines come back.
std::vector<std::string> InfoLines(const std::string& AClip)
{
    TCustomAVProbe probe;
    EXPECT_TRUE(probe.LoadFile(ClipPath(AClip))) << probe.LastErrMsg();
    const std::string text = probe.FileInfoText();
    std::vector<std::string> lines = TextLines(text);
    EXPECT_FALSE(lines.empty()) << "every line ends with CR LF:\n" << text;
    return lines;
}

// Index of the first line that starts with the prefix, or npos if none does; rfind from position 0
// only tests for a match at the start.
size_t IndexOf(const std::vector<std::string>& ALines, const std::string& APrefix)
{
    for (size_t i = 0; i < ALines.size(); ++i)
        if (ALines[i].rfind(APrefix, 0) == 0)
            return i;
    return std::string::npos;
}

bool Contains(const std::string& AText, const std::string& APart)
{
    return AText.find(APart) != std::string::npos;
}

}  // namespace

// The first eight lines come in a fixed order, followed by file tags, then one line per stream.
TEST(FileInfoText, FileLinesMetadataAndStreamsInOrder)
{
    TCustomAVProbe probe;
    const std::string path = ClipPath("h264_aac.mp4");
    ASSERT_TRUE(probe.LoadFile(path));
    const std::vector<std::string> lines = TextLines(probe.FileInfoText());
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "File Name: " + path);
    EXPECT_EQ(lines[1], "Format Name: mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(lines[2], "Format Long Name: QuickTime / MOV");
    EXPECT_EQ(lines[3], "File Size: " + SizeToText(probe.FileSize()));
    // The duration may be 1 or 2 seconds, with three decimals; the start time has six decimals,
    // and the bit rate has no leading zero.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(Duration: 00:00:0[12]\.\d{3})")))
        << lines[4];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(StartTime: 0\.\d{6})"))) << lines[5];
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(Bit Rate: [1-9]\d* kb/s)"))) << lines[6];
    EXPECT_EQ(lines[7], "Metadata:");

    // Tags are indented by two blanks, their names padded to 16 characters.
    EXPECT_NE(IndexOf(lines, "  title           : Test Title"), std::string::npos);
    EXPECT_NE(IndexOf(lines, "  artist          : Test Artist"), std::string::npos);

    const size_t video = IndexOf(lines, "Stream #0");
    const size_t audio = IndexOf(lines, "Stream #1");
    ASSERT_NE(video, std::string::npos);
    ASSERT_NE(audio, std::string::npos);
    EXPECT_LT(video, audio);
    // A stream line reads: index, hex id in brackets, language in parentheses (here "und"), then
    // time base and codec.
    EXPECT_TRUE(std::regex_search(lines[video],
                                  std::regex(R"(^Stream #0\[0x1\]\(und\), 1/\d+: Video: h264)")))
        << lines[video];
    for (const char* part :
         {", 25 fps", ", 25 tbr", " tbn", ", StartTime: 0.", ", Duration: 00:00:0"})
        EXPECT_TRUE(Contains(lines[video], part)) << part << " in " << lines[video];
    // The codec time base ("tbc") is never shown; audio lines carry no frame rate.
    EXPECT_FALSE(Contains(lines[video], "tbc"));
    EXPECT_TRUE(Contains(lines[audio], ": Audio: aac")) << lines[audio];
    EXPECT_FALSE(Contains(lines[audio], " fps")) << lines[audio];
}

// A still picture has no duration and no bit rate, so both read "N/A".
TEST(FileInfoText, UnknownValuesReadNotAvailable)
{
    const std::vector<std::string> lines = InfoLines("still.png");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Format Name: png_pipe");
    EXPECT_EQ(lines[4], "Duration: N/A");
    // No start time, no time stamp: their lines are left out.
    EXPECT_EQ(lines[5], "Bit Rate: N/A");
    EXPECT_EQ(IndexOf(lines, "StartTime"), std::string::npos);
    EXPECT_EQ(IndexOf(lines, "Time Stamp"), std::string::npos);
    const size_t stream = IndexOf(lines, "Stream #0");
    ASSERT_NE(stream, std::string::npos);
    EXPECT_TRUE(Contains(lines[stream], ": Video: png")) << lines[stream];
    EXPECT_TRUE(lines[stream].ends_with(", Duration: N/A")) << lines[stream];
}

TEST(FileInfoText, ProgramLineListsItsStreamsAndHidesLanguageTags)
{
    const std::vector<std::string> lines = InfoLines("mpeg2_mp2.ts");
    const size_t program = IndexOf(lines, "Program ");
    ASSERT_NE(program, std::string::npos);
    EXPECT_EQ(lines[program], "Program 1 FFmpeg@Service01");
    EXPECT_EQ(lines[program + 1], "  Metadata:");
    EXPECT_NE(IndexOf(lines, "    service_name    : Service01"), std::string::npos);
    // "service_provider" is 16 characters, so it needs no padding and the colon follows it
    // directly; program tags are indented by four blanks.
    EXPECT_NE(IndexOf(lines, "    service_provider: FFmpeg"), std::string::npos);

    // The program's streams follow it, each shown once, with its id.
    const size_t video = IndexOf(lines, "Stream #0[0x100], 1/90000: Video: mpeg2video");
    const size_t audio = IndexOf(lines, "Stream #1[0x101](eng), 1/90000: Audio: mp2");
    ASSERT_NE(video, std::string::npos);
    ASSERT_NE(audio, std::string::npos);
    EXPECT_GT(video, program);
    EXPECT_GT(audio, program);
    // Stream #1 belongs to the program, yet its line appears only once.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& ALine) { return ALine.starts_with("Stream #1"); }),
        1);
    EXPECT_TRUE(Contains(lines[video], ", 90k tbn")) << lines[video];
    // A stream whose only tag is "language" gets no metadata lines.
    EXPECT_TRUE(audio + 1 == lines.size() || lines[audio + 1].starts_with("Stream"))
        << lines[audio + 1];
    // The word "language" appears on no line at all, so no tag line leaks it.
    for (const std::string& line : lines)
        EXPECT_FALSE(Contains(line, "language")) << line;
}

TEST(FileInfoText, FileTagsAreListedUnderMetadata)
{
    const std::vector<std::string> lines = InfoLines("tagged.mp3");
    const size_t metadata = IndexOf(lines, "Metadata:");
    ASSERT_NE(metadata, std::string::npos);
    for (const char* tag : {"  title           : Tagged Title", "  artist          : Tagged Artist",
                            "  album           : Tagged Album", "  date            : 2010",
                            "  track           : 3", "  genre           : Blues"})
        EXPECT_NE(IndexOf(lines, tag), std::string::npos) << tag;
}

// With no file loaded, the text is empty and the error says why.
TEST(FileInfoText, NoFileGivesNoText)
{
    TCustomAVProbe probe;
    EXPECT_EQ(probe.FileInfoText(), "");
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
}

// Whole rates show no decimals; others are rounded to two (23.976 gives 23.98, 30000/1001 gives
// 29.97, 0.5 gives 0.50); exact thousands such as 90000 and 1000 become "90k" and "1k", while
// 12800 stays whole.
TEST(FileInfoText, RatesKeepDecimalsOnlyWhenTheyHaveThem)
{
    const struct {
        double Value;
        const char* Postfix;
        const char* Expected;
    } cases[] = {
        {25.0, "fps", ", 25 fps"},       {30000.0 / 1001, "tbr", ", 29.97 tbr"},
        {23.976, "fps", ", 23.98 fps"},  {90000.0, "tbn", ", 90k tbn"},
        {12800.0, "tbn", ", 12800 tbn"}, {1000.0, "tbn", ", 1k tbn"},
        {0.5, "fps", ", 0.50 fps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FpsText(c.Postfix, c.Value), c.Expected) << c.Value;
}

// ID3 frame ids are renamed only when written in capitals: "tit2" and the unmapped "TXXX" pass
// through as they are, and a plain name such as "title" stays the same.
TEST(FileInfoText, FrameIdsGetTheirNamesCaseSensitively)
{
    const struct {
        const char* Key;
        const char* Name;
    } cases[] = {
        {"TIT2", "title"},      {"TPE1", "artist"}, {"TYER", "year"}, {"TLAN", "language"},
        {"TSOP", "authorsort"}, {"tit2", "tit2"},   {"TXXX", "TXXX"}, {"title", "title"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetadataKeyName(c.Key), c.Name) << c.Key;
}
