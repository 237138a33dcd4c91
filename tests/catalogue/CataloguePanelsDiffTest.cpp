// The main window and the hidden form share one catalogue; compared entry by
// entry they differ only in the few places listed here.

#include "catalogue/CatalogueView.h"
#include "catalogue/EncoderSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The working parameters an entry leaves when applied over a reset, which is
// how the main window reads its rows.
TWorkingParameters SettingsOf(const TCatalogueView& view, int key)
{
    // A default-constructed value is the reset state. A key without a settings row returns it
    // unchanged, so two views that both lack a row compare as equal.
    TWorkingParameters params;
    if (const TSettingsRow* row = view.FindSettingsRow(key))
        ApplySettingsRow(*row, params);
    return params;
}

// Returns the names of the fields that differ, in the order compared below, which is the order the
// expected lists in the tests use.
std::vector<std::string> Differences(const TWorkingParameters& a, const TWorkingParameters& b)
{
    std::vector<std::string> fields;
// Each use expands to an if statement whose push_back records the field's name as text. The
// caller's semicolon ends the statement.
#define COMPARE(field)                                                                             \
    if (a.field != b.field)                                                                        \
    fields.push_back(#field)
    COMPARE(Video_FileExt);
    COMPARE(Video_VideoCodec);
    COMPARE(Video_AudioCodec);
    COMPARE(Video_AudioChannels);
    COMPARE(Video_AudioSampleRate);
    COMPARE(Video_FrameSize);
    COMPARE(Video_FrameRate);
    COMPARE(Video_FrameAspectRatio);
    COMPARE(Video_VideoTag);
    COMPARE(Video_VideoFilters);
    COMPARE(Video_FileFormat);
    COMPARE(Video_TargetType);
    COMPARE(Video_NormType);
    COMPARE(Video_AudioVolume);
    COMPARE(Video_CopyTimestamp);
    COMPARE(Video_VideoBitrate);
    COMPARE(Video_AudioBitrate);
    COMPARE(Video_DisableVideo);
#undef COMPARE
    // If operator== sees a difference but no COMPARE named one, the list is empty while a != b,
    // which flags a field that this list leaves out.
    EXPECT_EQ(a == b, fields.empty()) << "a field is missing from the comparison";
    return fields;
}

// The main window's 47 keys, in category order and then entry order.
std::vector<int> MainKeys()
{
    std::vector<int> keys;
    for (const TCategoryItem& category : MainCatalogue().Categories())
        for (const TFormatEntry& entry : category.Entries)
            keys.push_back(entry.Key);
    return keys;
}

// Every main key must exist in the hidden form. Captions are matched by indexing the hidden
// categories with the main category number, which works because hidden positions equal numbers.
TEST(CataloguePanels, EveryMainEntryIsAHiddenEntry)
{
    const std::vector<int> keys = MainKeys();
    ASSERT_EQ(keys.size(), 47u);
    for (int key : keys)
        EXPECT_NE(HiddenCatalogue().FindEntry(key), nullptr) << key;
    // Category captions agree under the category number.
    for (const TCategoryItem& category : MainCatalogue().Categories())
        EXPECT_EQ(HiddenCatalogue().Categories()[category.CategoryNumber].Caption,
                  category.Caption);
}

TEST(CataloguePanels, SettingsDifferOnlyAt206And211And408)
{
    // Comparing the whole map also fails when any other key differs, not only when one of these
    // matches wrongly.
    const std::map<int, std::vector<std::string>> expected = {
        {206, {"Video_FileExt"}},
        {211, {"Video_FileExt", "Video_AudioCodec"}},
        {408, {"Video_VideoBitrate"}},
    };
    std::map<int, std::vector<std::string>> found;
    for (int key : MainKeys()) {
        const TSettingsRow* mainRow = MainCatalogue().FindSettingsRow(key);
        const TSettingsRow* hiddenRow = HiddenCatalogue().FindSettingsRow(key);
        ASSERT_TRUE(mainRow && hiddenRow) << key;
        // OutputExt agrees even at 206 and 211, where the applied Video_FileExt differs, so the
        // two are separate values.
        EXPECT_EQ(mainRow->OutputExt, hiddenRow->OutputExt) << key;
        auto fields =
            Differences(SettingsOf(MainCatalogue(), key), SettingsOf(HiddenCatalogue(), key));
        // Only keys with differences are stored, so found can be compared directly with expected.
        if (!fields.empty())
            found[key] = std::move(fields);
    }
    EXPECT_EQ(found, expected);

    const TWorkingParameters main206 = SettingsOf(MainCatalogue(), 206),
                             hidden206 = SettingsOf(HiddenCatalogue(), 206);
    EXPECT_EQ(main206.Video_FileExt, ".ra");
    EXPECT_EQ(hidden206.Video_FileExt, ".rm");
    const TWorkingParameters main211 = SettingsOf(MainCatalogue(), 211),
                             hidden211 = SettingsOf(HiddenCatalogue(), 211);
    EXPECT_EQ(main211.Video_FileExt, ".m4a");
    EXPECT_EQ(main211.Video_AudioCodec, "");
    EXPECT_EQ(hidden211.Video_FileExt, ".alac");
    EXPECT_EQ(hidden211.Video_AudioCodec, "alac");
    // 768000 against 7680000, a factor of ten.
    EXPECT_EQ(SettingsOf(MainCatalogue(), 408).Video_VideoBitrate, 768000);
    EXPECT_EQ(SettingsOf(HiddenCatalogue(), 408).Video_VideoBitrate, 7680000);
}

// Compares pointers: both views must hand out the same row object, not merely equal ones.
TEST(CataloguePanels, OptionRowsAreShared)
{
    for (int key : MainKeys())
        EXPECT_EQ(MainCatalogue().FindOptionRow(key), HiddenCatalogue().FindOptionRow(key)) << key;
}

TEST(CataloguePanels, TitlesDifferOnlyAt202And211)
{
    std::set<int> titles, captions;
    for (int key : MainKeys()) {
        const TFormatEntry* main = MainCatalogue().FindEntry(key);
        const TFormatEntry* hidden = HiddenCatalogue().FindEntry(key);
        if (main->Title != hidden->Title)
            titles.insert(key);
        if (main->Caption != hidden->Caption)
            captions.insert(key);
    }
    // 202's titles differ only as text; the main window's version has no trailing blank.
    EXPECT_EQ(titles, (std::set<int>{202, 211}));
    EXPECT_EQ(captions, (std::set<int>{211}));
}

TEST(CataloguePanels, HiddenEntries409To413TakeTheRowsWrittenOneKeyLater)
{
    // The hidden form's own table keeps these under 410..414; the entries
    // they describe are 409..413, as the main window's rows show.
    struct Case {
        int Key;
        std::string_view Codec;
        std::string_view Size;
        std::string_view Aspect;
        int Bitrate;
    };
    // These match the main window's rows for the same keys. For example, 411 is libxvid, 640*480,
    // 16:9 at 1200000, as in the main window cases of the encoder settings tests.
    const Case cases[] = {{409, "libx264", "640*480", "", 1200000},
                          {410, "libxvid", "640*480", "", 512000},
                          {411, "libxvid", "640*480", "16:9", 1200000},
                          {412, "libxvid", "320*240", "", 768000},
                          {413, "libxvid", "480*320", "", 1000000}};
    for (const Case& c : cases) {
        const TWorkingParameters params = SettingsOf(HiddenCatalogue(), c.Key);
        EXPECT_EQ(params.Video_VideoCodec, c.Codec) << c.Key;
        EXPECT_EQ(params.Video_FrameSize, c.Size) << c.Key;
        EXPECT_EQ(params.Video_FrameAspectRatio, c.Aspect) << c.Key;
        EXPECT_EQ(params.Video_VideoBitrate, c.Bitrate) << c.Key;
    }
    // With the rows shifted down by one, no row is left at 414.
    EXPECT_EQ(HiddenCatalogue().FindSettingsRow(414), nullptr);
}

}  // namespace
