// The three record mappings: working parameters into an added file's output
// record, working parameters into a row's settings, and a row's settings into
// the output record Start converts with.

#include "app/rows/OutputFromRow.h"
#include "app/rows/RowSettings.h"
#include "catalogue/OutputFromParameters.h"

#include "platform/Exceptions.h"
#include "tests/app/support/EntryParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// The fields the mappings read or must leave alone, comparable as a whole.
struct TMapped {
    std::string FileName, FileExt, FileFormat, VideoCodec, VideoPreset, AudioCodec;
    int AudioChannels, AudioSampleRate, AudioBitrate, AudioVolume, VideoBitrate;
    bool DisableVideo;
    std::string FrameRate, FrameSize, FrameAspectRatio, VideoTag, VideoFilters;
    int TargetType, NormType;
    int64_t TimeStart, TimeLength;

    // The defaulted comparison checks all 21 members, so one EXPECT_EQ covers every mapped field
    // at once, and a failure prints both sides through the operator below.
    bool operator==(const TMapped&) const = default;
};

// Lets gtest print a mismatched TMapped field by field instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const TMapped& m)
{
    return os << "{name=" << m.FileName << " ext=" << m.FileExt << " format=" << m.FileFormat
              << " vcodec=" << m.VideoCodec << " preset=" << m.VideoPreset
              << " acodec=" << m.AudioCodec << " ch=" << m.AudioChannels
              << " rate=" << m.AudioSampleRate << " abit=" << m.AudioBitrate
              << " vol=" << m.AudioVolume << " vbit=" << m.VideoBitrate
              << " novideo=" << m.DisableVideo << " fps=" << m.FrameRate << " size=" << m.FrameSize
              << " aspect=" << m.FrameAspectRatio << " tag=" << m.VideoTag
              << " filters=" << m.VideoFilters << " target=" << m.TargetType
              << " norm=" << m.NormType << " times=" << m.TimeStart << "," << m.TimeLength << "}";
}

// Aggregate initialisation is positional, so this list must follow TMapped's member order;
// swapping two members of the same type would still compile but compare the wrong fields.
TMapped Fields(const TOutputOptions& o)
{
    return {o.FileName,     o.FileExt,       o.FileFormat,      o.VideoCodec,   o.VideoPreset,
            o.AudioCodec,   o.AudioChannels, o.AudioSampleRate, o.AudioBitrate, o.AudioVolume,
            o.VideoBitrate, o.DisableVideo,  o.FrameRate,       o.FrameSize,    o.FrameAspectRatio,
            o.VideoTag,     o.VideoFilters,  o.TargetType,      o.NormType,     o.TimeStart,
            o.TimeLength};
}

// What the engine makes of the record: numbers not above 0 are not set.
TMapped Meaning(const TOutputOptions& o)
{
    // Only the four counts are normalised, e.g. AudioChannels 0 and AudioBitrate -1000 both become
    // -1 while 128000 stays, so records that differ only in how they say "not set" compare equal;
    // AudioVolume and the strings are compared as they are.
    TMapped m = Fields(o);
    for (int* n : {&m.AudioChannels, &m.AudioSampleRate, &m.AudioBitrate, &m.VideoBitrate})
        *n = *n > 0 ? *n : -1;
    return m;
}

}  // namespace

// Each case starts from default working parameters and changes only what it names; the expected
// record starts from a default TOutputOptions with AudioVolume 256, which the mapping gives in
// every case, so any field a case does not set must stay at that baseline.
TEST(RecordMappings, ParametersIntoTheAddedFilesOutputRecord)
{
    using SetParams = std::function<void(TWorkingParameters&)>;
    using SetRecord = std::function<void(TOutputOptions&)>;
    struct Case {
        std::string_view Name;
        SetParams Params;
        SetRecord Expected;
    };
    // "AUTO", -1000 and -2000 leave the record's defaults, libx264 brings the preset
    // "libx264-default", target and norm names match only in the exact case shown ("DVD" and "pal"
    // are unknown), and the extension and times are never copied.
    const Case cases[] = {
        {"reset", [](auto&) {}, [](auto&) {}},
        {"x264 gets its preset", [](auto& p) { p.Video_VideoCodec = "libx264"; },
         [](auto& o) { o.VideoCodec = "libx264", o.VideoPreset = "libx264-default"; }},
        {"other codec, no preset", [](auto& p) { p.Video_VideoCodec = "mpeg4"; },
         [](auto& o) { o.VideoCodec = "mpeg4"; }},
        {"automatic audio codec", [](auto& p) { p.Video_AudioCodec = "AUTO"; }, [](auto&) {}},
        {"audio codec", [](auto& p) { p.Video_AudioCodec = "wmav2"; },
         [](auto& o) { o.AudioCodec = "wmav2"; }},
        {"channels", [](auto& p) { p.Video_AudioChannels = "1"; },
         [](auto& o) { o.AudioChannels = 1; }},
        {"automatic sample rate", [](auto& p) { p.Video_AudioSampleRate = "AUTO"; }, [](auto&) {}},
        {"sample rate", [](auto& p) { p.Video_AudioSampleRate = "8000"; },
         [](auto& o) { o.AudioSampleRate = 8000; }},
        {"automatic audio bit rate", [](auto& p) { p.Video_AudioBitrate = -1000; }, [](auto&) {}},
        {"audio bit rate -2000", [](auto& p) { p.Video_AudioBitrate = -2000; }, [](auto&) {}},
        {"audio bit rate", [](auto& p) { p.Video_AudioBitrate = 4750; },
         [](auto& o) { o.AudioBitrate = 4750; }},
        {"no-video bit rate", [](auto& p) { p.Video_VideoBitrate = -1000; }, [](auto&) {}},
        {"video bit rate", [](auto& p) { p.Video_VideoBitrate = 816000; },
         [](auto& o) { o.VideoBitrate = 816000; }},
        {"no video", [](auto& p) { p.Video_DisableVideo = true; },
         [](auto& o) { o.DisableVideo = true; }},
        {"picture",
         [](auto& p) {
             // The comma operator chains several assignments into one expression statement.
             p.Video_FrameRate = "25", p.Video_FrameSize = "320*240",
             p.Video_FrameAspectRatio = "16:9";
         },
         [](auto& o) { o.FrameRate = "25", o.FrameSize = "320*240", o.FrameAspectRatio = "16:9"; }},
        {"tag, filters, format",
         [](auto& p) {
             p.Video_VideoCodec = "libx264", p.Video_VideoTag = "XVID",
             p.Video_VideoFilters = "hflip", p.Video_FileFormat = "mp4";
         },
         [](auto& o) {
             o.VideoCodec = "libx264", o.VideoPreset = "libx264-default", o.VideoTag = "XVID",
             o.VideoFilters = "hflip", o.FileFormat = "mp4";
         }},
        {"vcd", [](auto& p) { p.Video_TargetType = "vcd"; }, [](auto& o) { o.TargetType = ttVCD; }},
        {"svcd", [](auto& p) { p.Video_TargetType = "svcd"; },
         [](auto& o) { o.TargetType = ttSVCD; }},
        {"dvd", [](auto& p) { p.Video_TargetType = "dvd"; }, [](auto& o) { o.TargetType = ttDVD; }},
        {"unknown target", [](auto& p) { p.Video_TargetType = "DVD"; }, [](auto&) {}},
        {"PAL", [](auto& p) { p.Video_NormType = "PAL"; }, [](auto& o) { o.NormType = ntPAL; }},
        {"NTSC", [](auto& p) { p.Video_NormType = "NTSC"; }, [](auto& o) { o.NormType = ntNTSC; }},
        {"unknown norm", [](auto& p) { p.Video_NormType = "pal"; }, [](auto&) {}},
        {"extension and times are not taken",
         [](auto& p) { p.Video_FileExt = ".mp4", p.Video_TimeStart = 5, p.Video_TimeLength = 5; },
         [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkingParameters p;
        c.Params(p);
        TOutputOptions expected;
        expected.AudioVolume = 256;
        c.Expected(expected);
        // Comparing through Fields covers only the mapped members, so record fields outside
        // TMapped may differ freely.
        EXPECT_EQ(Fields(OutputOptionsFromParameters(p)), Fields(expected));
    }
}

// The expected texts are the row settings of each entry, read straight from the working
// parameters: key 111 keeps "-1000" in both bit rates and "dvd"/"PAL" as the target and norm,
// where an add writes its row from the output record instead.
TEST(RecordMappings, ParametersIntoRowSettings)
{
    // What Button5 writes for an entry, before the option texts are read.
    struct Case {
        int Key;
        // Element i is sub-item First + i, in the order video codec, audio codec, channels, tag,
        // extension, frame size, video bit rate, frame rate, audio bit rate, sample rate, aspect
        // ratio, no-video flag, target and norm.
        std::array<std::string_view, TRowSettings::Count> Texts;  // sub-items 10 to 23
    };
    const Case cases[] = {
        {100,
         {"mpeg4", "libmp3lame", "2", "XVID", ".avi", "", "816000", "25", "128000", "44100", "",
          "False", "", ""}},
        {109,
         {"mpeg4", "libfaac", "1", "", ".3gp", "176*144", "128000", "12", "12000", "8000", "4:3",
          "False", "", ""}},
        {111, {"", "", "", "", "", "", "-1000", "", "-1000", "", "", "False", "dvd", "PAL"}},
        {114, {"rv20", "", "", "", "", "320*240", "-1", "", "-1", "", "", "False", "", ""}},
        {200,
         {"", "libmp3lame", "2", "", ".mp3", "", "-1", "", "128000", "48000", "", "True", "", ""}},
        {1102,
         {"libx264", "libmp3lame", "2", "", ".mp4", "", "1200000", "25", "128000", "44100", "",
          "False", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        TWorkingParameters p;
        // The predicate answers false for every path, so no output name collides and the entry's
        // settings land in p unchanged by collision handling.
        ApplyEntrySettings(MainCatalogue(), c.Key, "/out", false, p,
                           [](const std::string&) { return false; });
        const TRowSettings row = RowSettingsFromParameters(p);
        for (int i = 0; i < TRowSettings::Count; ++i)
            EXPECT_EQ(row[TSubItem(TRowSettings::First + i)], c.Texts[i])
                << "sub-item " << TRowSettings::First + i;
    }
}

// Each case reads one list item into fresh parameters, then checks that the list names the
// expected sub-item and that the parameter text and the row settings agree on the same text.
TEST(RecordMappings, EachOptionListWritesItsOwnSubItem)
{
    struct Case {
        TOptionKind Kind;
        std::string_view Item;
        TSubItem SubItem;
        std::string_view Text;
    };
    // Numbers in kbps become bits per second ("1200 kbps" gives "1200000", "4.75 kbps" gives
    // "4750"); descriptive items map to "", "-1000", "16:9" or "AUTO" as listed.
    const Case cases[] = {
        {TOptionKind::Resolution, "320*240", siFrameSize, "320*240"},
        {TOptionKind::Resolution, "保持原分辨率", siFrameSize, ""},
        {TOptionKind::VideoBitrate, "1200 kbps", siVideoBitrate, "1200000"},
        {TOptionKind::VideoBitrate, "无视频", siVideoBitrate, "-1000"},
        {TOptionKind::AudioBitrate, "自动音频比特率", siAudioBitrate, "-1000"},
        {TOptionKind::AudioBitrate, "4.75 kbps", siAudioBitrate, "4750"},
        {TOptionKind::Shape, "宽屏视频16:9模式", siAspectRatio, "16:9"},
        {TOptionKind::FrameRate, "29.97", siFrameRate, "29.97"},
        {TOptionKind::SampleRate, "自动音频采样率", siSampleRate, "AUTO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        TWorkingParameters p;
        ReadOptionText(c.Kind, c.Item, p);
        EXPECT_EQ(OptionSubItem(c.Kind), c.SubItem);
        EXPECT_EQ(OptionParameterText(c.Kind, p), c.Text);
        EXPECT_EQ(RowSettingsFromParameters(p)[c.SubItem], c.Text);
    }
}

// Here the mapping runs the other way, from a row's texts back into a slot's output record.
TEST(RecordMappings, RowSettingsIntoTheSlotsOutputRecord)
{
    // A slot record whose mapped fields all hold something, so that each
    // empty or not-set sub-item visibly gives its default.
    TOutputOptions stored =
        OutputOptionsFromParameters(EntryParameters(109, DefaultOptionTexts(109)));
    // Setting these fields away from what entry 109 gives makes each one visibly change or stay
    // once the row is applied.
    stored.FileName = "/out/clip.3gp";
    stored.VideoTag = "XVID";
    stored.FileExt = ".old";
    stored.DisableVideo = true;
    stored.TargetType = ttDVD;
    stored.NormType = ntPAL;

    // All sub-items empty: every field the row carries at its default, the rest kept.
    TOutputOptions allEmpty = stored;
    allEmpty.VideoCodec = allEmpty.VideoPreset = allEmpty.AudioCodec = allEmpty.VideoTag = "";
    allEmpty.FileExt = allEmpty.FrameSize = allEmpty.FrameRate = allEmpty.FrameAspectRatio = "";
    // Empty numeric sub-items give -1, the same "not set" value Meaning maps 0 and -1000 to.
    allEmpty.AudioChannels = allEmpty.VideoBitrate = allEmpty.AudioBitrate =
        allEmpty.AudioSampleRate = -1;
    allEmpty.DisableVideo = false;
    allEmpty.TargetType = ttIgnore;
    allEmpty.NormType = ntAuto;

    using Texts = std::vector<std::pair<TSubItem, std::string>>;
    struct Case {
        std::string_view Name;
        Texts Row;
        std::function<void(TOutputOptions&)> Expected;
    };
    // Only the video bit rate lets -1000 through; the audio bit rate turns -1000, -2000 and -1
    // into the default. x264 drops the row's tag and gains its preset. "True" is matched
    // case-sensitively, as are target and norm names.
    const Case cases[] = {
        {"all empty", {}, [](auto&) {}},
        {"x264 drops the tag",
         {{siVideoCodec, "libx264"}, {siVideoTag, "XVID"}},
         [](auto& o) { o.VideoCodec = "libx264", o.VideoPreset = "libx264-default"; }},
        {"other codec keeps the tag",
         {{siVideoCodec, "mpeg4"}, {siVideoTag, "XVID"}},
         [](auto& o) { o.VideoCodec = "mpeg4", o.VideoTag = "XVID"; }},
        {"automatic audio codec", {{siAudioCodec, "AUTO"}}, [](auto&) {}},
        {"audio codec", {{siAudioCodec, "wmav2"}}, [](auto& o) { o.AudioCodec = "wmav2"; }},
        {"channels -1", {{siAudioChannels, "-1"}}, [](auto&) {}},
        {"channels", {{siAudioChannels, "2"}}, [](auto& o) { o.AudioChannels = 2; }},
        {"extension", {{siFileExt, ".mp4"}}, [](auto& o) { o.FileExt = ".mp4"; }},
        {"video bit rate -1000 passes",
         {{siVideoBitrate, "-1000"}},
         [](auto& o) { o.VideoBitrate = -1000; }},
        {"video bit rate", {{siVideoBitrate, "816000"}}, [](auto& o) { o.VideoBitrate = 816000; }},
        {"audio bit rate -1000", {{siAudioBitrate, "-1000"}}, [](auto&) {}},
        {"audio bit rate -2000", {{siAudioBitrate, "-2000"}}, [](auto&) {}},
        {"audio bit rate -1", {{siAudioBitrate, "-1"}}, [](auto&) {}},
        {"audio bit rate", {{siAudioBitrate, "4750"}}, [](auto& o) { o.AudioBitrate = 4750; }},
        {"automatic sample rate", {{siSampleRate, "AUTO"}}, [](auto&) {}},
        {"sample rate -1", {{siSampleRate, "-1"}}, [](auto&) {}},
        {"sample rate", {{siSampleRate, "22050"}}, [](auto& o) { o.AudioSampleRate = 22050; }},
        {"picture",
         {{siFrameSize, "640*480"}, {siFrameRate, "29.97"}, {siAspectRatio, "47:20"}},
         [](auto& o) {
             o.FrameSize = "640*480", o.FrameRate = "29.97", o.FrameAspectRatio = "47:20";
         }},
        {"no video", {{siDisableVideo, "True"}}, [](auto& o) { o.DisableVideo = true; }},
        {"no video, other case", {{siDisableVideo, "true"}}, [](auto&) {}},
        {"vcd", {{siTargetType, "vcd"}}, [](auto& o) { o.TargetType = ttVCD; }},
        {"svcd", {{siTargetType, "svcd"}}, [](auto& o) { o.TargetType = ttSVCD; }},
        {"dvd", {{siTargetType, "dvd"}}, [](auto& o) { o.TargetType = ttDVD; }},
        {"unknown target", {{siTargetType, "DVD"}}, [](auto&) {}},
        {"PAL", {{siNormType, "PAL"}}, [](auto& o) { o.NormType = ntPAL; }},
        {"NTSC", {{siNormType, "NTSC"}}, [](auto& o) { o.NormType = ntNTSC; }},
        {"unknown norm", {{siNormType, "ntsc"}}, [](auto&) {}},
    };
    // Each case applies its row to a fresh copy of stored and compares it with allEmpty plus the
    // case's own changes, so every sub-item the case leaves empty must still reset its field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRowSettings row;
        for (const auto& [item, text] : c.Row)
            row[item] = text;
        TOutputOptions output = stored;
        ApplyRowSettings(row, output);
        TOutputOptions expected = allEmpty;
        c.Expected(expected);
        EXPECT_EQ(Fields(output), Fields(expected));
    }
}

// Text that is not a number in any of the four numeric sub-items raises EConvertError rather than
// falling back to the default.
TEST(RecordMappings, ANumberSubItemThatIsNoNumberRaises)
{
    for (TSubItem item : {siAudioChannels, siVideoBitrate, siAudioBitrate, siSampleRate}) {
        TRowSettings row;
        row[item] = "two";
        TOutputOptions output;
        EXPECT_THROW(ApplyRowSettings(row, output), EConvertError) << item;
    }
}

// This sweep covers every catalogue entry with its default texts and with each single option item
// swapped in, so the add path and the restore path cannot drift apart on any combination one list
// can reach.
TEST(RecordMappings, AddedAndRestoredRowsConvertAsTheAdd)
{
    // An add writes the settings from the output record ("-1"), a restore
    // from the working parameters ("-1000", "", "AUTO"): for every main
    // window entry and every option item, Start must convert both rows as
    // the add's own record says, with the row's extension.
    int entries = 0;
    int checks = 0;
    // An ASSERT inside this void lambda only returns from the lambda, so a failure stops that one
    // check and the sweep goes on.
    const auto check = [&](int key, const TOptionTexts& texts) {
        const TWorkingParameters p = EntryParameters(key, texts);
        const TOutputOptions added = OutputOptionsFromParameters(p);
        TOutputOptions expected = added;
        // OutputOptionsFromParameters never copies the extension, but both rows carry it, so the
        // expected record takes it from the parameters.
        expected.FileExt = p.Video_FileExt;

        TOutputOptions fromAdd = added;
        ApplyRowSettings(RowSettingsFromOutputOptions(added, p), fromAdd);
        TOutputOptions fromRestore = added;
        ApplyRowSettings(RowSettingsFromParameters(p), fromRestore);
        ++checks;
        // Meaning is needed because the add writes "-1" while the restore writes "-1000", "" or
        // "AUTO"; both must land on the same not-set count.
        ASSERT_EQ(Meaning(fromAdd), Meaning(expected)) << key;
        ASSERT_EQ(Meaning(fromRestore), Meaning(expected)) << key;
    };
    for (const TCategoryItem& category : MainCatalogue().Categories()) {
        for (const TFormatEntry& entry : category.Entries) {
            SCOPED_TRACE(entry.Key);
            ++entries;
            const TOptionRow* row = MainCatalogue().FindOptionRow(entry.Key);
            // Every catalogue entry must have an option row, or DefaultOptionTexts would
            // dereference null.
            ASSERT_NE(row, nullptr);
            const auto defaults = DefaultOptionTexts(*row);
            check(entry.Key, defaults);
            for (int kind = 0; kind < OptionKindCount; ++kind) {
                // Only one list differs from its default at a time; combinations of two changed
                // lists are not tried.
                for (std::string_view item : row->Choices[kind].Items().Items) {
                    auto texts = defaults;
                    texts[kind] = item;
                    SCOPED_TRACE(item);
                    check(entry.Key, texts);
                }
            }
        }
    }
    // Each entry adds one default check plus one per item, so checks equals 47 plus the number of
    // items in every list; the bound requires more than OptionKindCount per entry on average.
    EXPECT_EQ(entries, 47);
    EXPECT_GT(checks, 47 * OptionKindCount);
}

TEST(RecordMappings, ARowSwitchedToAnotherEntryConvertsByTheRow)
{
    // Added as AVI (audio encoder "libmp3lame"), then switched to WAV, which
    // names no audio encoder: Start must not keep the AVI's.
    const TOutputOptions addedAsAvi =
        OutputOptionsFromParameters(EntryParameters(100, DefaultOptionTexts(100)));
    const TWorkingParameters wav = EntryParameters(202, DefaultOptionTexts(202));
    TOutputOptions output = addedAsAvi;
    // The output record still holds the AVI's values, and only the WAV row's texts may change it.
    ApplyRowSettings(RowSettingsFromParameters(wav), output);
    // The WAV row's audio codec sub-item is empty, which resets the field instead of keeping
    // "libmp3lame".
    EXPECT_EQ(output.AudioCodec, "");

    TOutputOptions expected = OutputOptionsFromParameters(wav);
    // The row carries ".wav" while the parameters' record has no extension, so the expectation
    // adds it by hand.
    expected.FileExt = ".wav";
    EXPECT_EQ(Meaning(output), Meaning(expected));
}
