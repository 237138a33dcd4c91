// The catalogue tables: shape, ranges and the texts that are easy to get wrong.

#include "catalogue/CatalogueView.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Collects the keys in list order, so comparing the result with Range checks the order of the
// entries as well as which keys are present.
std::vector<int> KeysOf(const TCategoryItem& category)
{
    std::vector<int> keys;
    for (const TFormatEntry& entry : category.Entries)
        keys.push_back(entry.Key);
    return keys;
}

// Returns count consecutive numbers starting at first. For example, Range(200, 13) gives 200..212,
// and a count of 0 gives an empty vector.
std::vector<int> Range(int first, int count)
{
    std::vector<int> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(first + i);
    return keys;
}

// In the main window a category's position is not its number: position 0 holds category 1. The
// keys of category n start at (n + 1) * 100 and rise by one per entry.
TEST(CatalogueData, MainWindowCategoriesAndKeys)
{
    struct Case {
        std::string_view Caption;
        int Number;
        int Count;
    };
    // Listed in position order. Number serves as the category number, as the category's image
    // index and as the image index of every entry in it.
    const Case cases[] = {
        {"常用音频", 1, 13}, {"常用视频", 0, 15}, {"MP4视频", 10, 5}, {"iPod视频", 3, 14}};
    const TCatalogueView& view = MainCatalogue();
    ASSERT_EQ(view.Categories().size(), std::size(cases));
    size_t total = 0;
    // The bound of 4 matches the ASSERT above, which stops the test before the loop can index past
    // the list.
    for (int position = 0; position < 4; ++position) {
        const Case& c = cases[position];
        const TCategoryItem& category = view.Categories()[position];
        SCOPED_TRACE(position);
        EXPECT_EQ(category.Caption, c.Caption);
        EXPECT_EQ(category.CategoryNumber, c.Number);
        EXPECT_EQ(category.ImageIndex, c.Number);
        EXPECT_EQ(view.CategoryNumber(position), c.Number);
        // For position 0 (number 1, 13 entries) the keys must be exactly Range(200, 13), that is
        // 200..212.
        EXPECT_EQ(KeysOf(category), Range((c.Number + 1) * 100, c.Count));
        for (size_t i = 0; i < category.Entries.size(); ++i) {
            // Addressing an entry by (position, index) must give the same key that the entry
            // stores, so callers working from list positions reach the right row.
            EXPECT_EQ(view.Key(position, static_cast<int>(i)), category.Entries[i].Key);
            EXPECT_EQ(category.Entries[i].ImageIndex, c.Number);
        }
        total += category.Entries.size();
    }
    // 13 + 15 + 5 + 14 = 47 entries in the main window.
    EXPECT_EQ(total, 47u);
    // (10 + 1) * 100 + 4 = 1104, the last key of the five-entry category numbered 10.
    EXPECT_EQ(CatalogueKey(10, 4), 1104);
    // Position 4 is one past the last category, and the view reports it by throwing EListError
    // rather than returning a number.
    EXPECT_THROW(view.CategoryNumber(4), EListError);
}

// In the hidden form a category's position equals its number (see the checks below), so its
// position 1 holds the category numbered 1, which the main window shows at position 0.
TEST(CatalogueData, HiddenFormCategoriesAndKeys)
{
    const std::string_view captions[] = {"常用视频",   "常用音频", "HD视频",  "iPod视频",
                                         "iPhone视频", "PSP视频",  "3GP视频", "APPLE视频",
                                         "XboX视频",   "PMP视频",  "MP4视频", "Flash视频"};
    // These counts sum to 109, the total checked after the loop and the number of option rows.
    const int counts[] = {15, 13, 10, 14, 6, 5, 14, 5, 10, 8, 5, 4};
    const TCatalogueView& view = HiddenCatalogue();
    ASSERT_EQ(view.Categories().size(), 12u);
    size_t total = 0;
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        const TCategoryItem& category = view.Categories()[c];
        EXPECT_EQ(category.Caption, captions[c]);
        EXPECT_EQ(category.CategoryNumber, c);
        EXPECT_EQ(category.ImageIndex, c);
        // For example, c = 11 with 4 entries must give the keys 1200..1203.
        EXPECT_EQ(KeysOf(category), Range((c + 1) * 100, counts[c]));
        total += category.Entries.size();
    }
    EXPECT_EQ(total, 109u);

    // Image indexes of a few categories, in list order.
    auto images = [&](int c) {
        std::vector<int> result;
        for (const TFormatEntry& entry : view.Categories()[c].Entries)
            result.push_back(entry.ImageIndex);
        return result;
    };
    // Here each entry of category 1 gets its own image index, 0..12, whereas in the main window
    // every entry of that category carries the category number.
    EXPECT_EQ(images(1), Range(0, 13));
    // These image indexes do not follow from the key or the position, so they are pinned
    // literally, in list order.
    EXPECT_EQ(images(5), (std::vector<int>{20, 21, 20, 21, 20}));
    EXPECT_EQ(images(6),
              (std::vector<int>{20, 20, 21, 21, 20, 21, 20, 21, 21, 21, 21, 21, 21, 21}));
    EXPECT_EQ(images(9), (std::vector<int>{22, 23, 24, 25, 26, 21, 21, 21}));
}

// Titles are compared character for character, including trailing blanks and a doubled closing
// parenthesis. ExtensionFromTitle reads these titles, so changing one also changes the extension
// derived from it.
TEST(CatalogueData, OddTitlesAndCaptionsStayAsWritten)
{
    const TCatalogueView& hidden = HiddenCatalogue();
    const std::map<int, std::string_view> titles = {
        {202, "WAV - 波形音频格式(*.wav) "},
        {211, "ALAC-Apple Lossless无损音频格式(*.alac) "},
        {700, "3GPP -  第三代合作项目-3GP视频+AMR音频(*.3gp)"},
        {702, "3GPP2 -  第三代合作项目2-3G2视频+AMR音频(*.3g2))"},
        {1000, "爱可视AV500/GMini402视频(*.avi)"},
        {1203, "SWF动画视频FLASH动画音频格式(*.swf)"},
    };
    // The map iterates in ascending key order, and the key labels any failure.
    for (const auto& [key, title] : titles)
        EXPECT_EQ(hidden.FindEntry(key)->Title, title) << key;

    // Repeated titles are told apart by their captions.
    const std::vector<std::vector<int>> repeats = {
        {300, 301}, {710, 713}, {901, 902}, {907, 908, 909}, {1003, 1004}};
    // Every key in a group must share the title of the group's first key, which is why the
    // captions are the only thing that can tell them apart.
    for (const auto& keys : repeats)
        for (int key : keys)
            EXPECT_EQ(hidden.FindEntry(key)->Title, hidden.FindEntry(keys[0])->Title) << key;
    // 908's caption is what singles it out among 907..909, while 901 and 902 share both their
    // title and their caption.
    EXPECT_EQ(hidden.FindEntry(908)->Caption, "为Xbox360优化的AVI视频预置方案.(微软编码1).");
    EXPECT_EQ(hidden.FindEntry(901)->Caption, hidden.FindEntry(902)->Caption);

    const TCatalogueView& main = MainCatalogue();
    // The main window's title for 202 has no trailing blank, unlike the hidden form's title
    // checked above.
    EXPECT_EQ(main.FindEntry(202)->Title, "WAV - 波形音频格式(*.wav)");
    EXPECT_EQ(main.FindEntry(205)->Caption,
              "OGG是一种常见的格式，在音乐软件、游戏音效、便携播放器、网络浏览器上都得到广泛支持");
    EXPECT_EQ(main.FindEntry(1100)->Title, "MP4机播放的MP4视频格式(*.mp4)");
}

// Option lists come in a fixed order, and each one's Id equals its index. Uses counts how many
// choices, over all option rows, point at each list.
TEST(CatalogueData, OptionListsHoldTheirItems)
{
    // name, item count, entries using the list (over the hidden form's 109 keys)
    struct Case {
        std::string_view Name;
        size_t Items;
        int Uses;
    };
    // Within each family the expected uses add up to 109, one choice of each kind per row. For
    // example, SC1 92 + SC2 1 + SC3 16 = 109.
    const Case cases[] = {
        {"R1", 28, 20}, {"R2", 11, 5},   {"R3", 1, 16},  {"R4", 11, 10},  {"R5", 7, 11},
        {"R6", 12, 9},  {"R7", 13, 4},   {"R8", 5, 5},   {"R9", 13, 9},   {"R10", 8, 1},
        {"R11", 9, 3},  {"R12", 3, 2},   {"R13", 16, 1}, {"R14", 4, 1},   {"R15", 11, 2},
        {"R16", 12, 1}, {"R17", 5, 4},   {"R18", 2, 4},  {"R19", 19, 1},  {"VB1", 8, 16},
        {"VB2", 9, 2},  {"VB3", 9, 2},   {"VB4", 15, 8}, {"VB5", 9, 1},   {"VB6", 1, 16},
        {"VB7", 8, 10}, {"VB8", 9, 43},  {"VB9", 7, 5},  {"VB10", 17, 6}, {"FR1", 12, 21},
        {"FR2", 7, 8},  {"FR3", 1, 16},  {"FR4", 4, 10}, {"FR5", 10, 43}, {"FR6", 3, 5},
        {"FR7", 8, 6},  {"AB1", 17, 45}, {"AB2", 6, 4},  {"AB3", 8, 2},   {"AB4", 5, 48},
        {"AB5", 8, 5},  {"AB6", 9, 5},   {"SR1", 6, 41}, {"SR2", 1, 6},   {"SR3", 4, 48},
        {"SR4", 7, 10}, {"SR5", 3, 4},   {"SC1", 5, 92}, {"SC2", 2, 1},   {"SC3", 1, 16},
    };
    // Counts over the shared option rows, not over the entries of either view.
    std::map<TOptionListId, int> uses;
    for (const TOptionRow& row : OptionRows())
        for (const TOptionChoice& choice : row.Choices)
            ++uses[choice.List];

    // Asserted first so that the indexing below stays in range.
    ASSERT_EQ(OptionLists().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TOptionList& list = OptionLists()[i];
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(list.Name, cases[i].Name);
        // Because an id equals its index, an id can index OptionLists directly.
        EXPECT_EQ(static_cast<size_t>(list.Id), i);
        EXPECT_EQ(list.Items.size(), cases[i].Items);
        // operator[] inserts 0 for a list that no row uses, so such a list fails against its
        // nonzero expected count instead of being skipped.
        EXPECT_EQ(uses[list.Id], cases[i].Uses);
    }

    // Orders that are not ascending, and the ends of the long lists.
    const TOptionList& r5 = GetOptionList(TOptionListId::R5);
    // R5 lists 176*144 before 160*120, so code that picks items by position must not assume they
    // ascend.
    EXPECT_EQ(r5.Items[1], "176*144");
    EXPECT_EQ(r5.Items[2], "160*120");
    EXPECT_EQ(GetOptionList(TOptionListId::R1).Items[27], "2560*1600");
    EXPECT_EQ(GetOptionList(TOptionListId::R7).Items[12], "720*406");
    EXPECT_EQ(GetOptionList(TOptionListId::AB3).Items[0], "4.75 kbps");
    // Similar frame rates sit at different places and with different texts in different lists:
    // 23.98 at index 5 of FR5, 23.97 at index 7 of FR1.
    EXPECT_EQ(GetOptionList(TOptionListId::FR5).Items[5], "23.98");
    EXPECT_EQ(GetOptionList(TOptionListId::FR1).Items[7], "23.97");
}

// Every entry of both views needs an option row. Each row holds one choice per kind, stored in
// kind order, and each choice's default is a valid index into its list.
TEST(CatalogueData, OptionRowsCoverEveryEntryWithDefaultsInRange)
{
    for (const TCatalogueView* view : {&MainCatalogue(), &HiddenCatalogue()})
        for (const TCategoryItem& category : view->Categories())
            for (const TFormatEntry& entry : category.Entries) {
                const TOptionRow* row = view->FindOptionRow(entry.Key);
                ASSERT_NE(row, nullptr) << entry.Key;
                for (int kind = 0; kind < OptionKindCount; ++kind) {
                    const TOptionChoice& choice = row->Choices[kind];
                    // Choices[kind] must point at a list of that same kind, which is what lets the
                    // choices be read by TOptionKind.
                    EXPECT_EQ(static_cast<int>(choice.Items().Kind), kind) << entry.Key;
                    EXPECT_GE(choice.Default, 0) << entry.Key;
                    EXPECT_LT(choice.Default, static_cast<int>(choice.Items().Items.size()))
                        << entry.Key;
                    EXPECT_LT(choice.Default, 100) << entry.Key;
                }
            }
    // 109 rows matches the hidden form's 109 entries. The main window's 47 keys are among them, so
    // there are no rows beyond those.
    EXPECT_EQ(OptionRows().size(), 109u);
    // 213 is one past the last audio key, 212. The lookup answers nullptr rather than throwing.
    EXPECT_EQ(FindOptionRow(213), nullptr);
    EXPECT_EQ(MainCatalogue().FindOptionRow(300), nullptr);  // a hidden-form key only
}

// The rows flagged NoVideo must be exactly the audio keys 200..212 plus 708, 1202 and 1203, and
// their four video kinds must default to fixed texts.
TEST(CatalogueData, NoVideoRowsAreTheAudioOnlyKeys)
{
    std::set<int> noVideo;
    for (const TOptionRow& row : OptionRows()) {
        if (!row.NoVideo)
            continue;
        noVideo.insert(row.Key);
        // The resolution kind shows a different text from the other three video kinds.
        EXPECT_EQ(row[TOptionKind::Resolution].DefaultText(), "该格式无视频");
        EXPECT_EQ(row[TOptionKind::VideoBitrate].DefaultText(), "无视频");
        EXPECT_EQ(row[TOptionKind::FrameRate].DefaultText(), "无视频");
        EXPECT_EQ(row[TOptionKind::Shape].DefaultText(), "无视频");
    }
    // 13 audio keys plus 3 gives 16 keys, the same count as the uses of the one-item lists R3,
    // VB6, FR3 and SC3.
    std::set<int> expected = {708, 1202, 1203};
    for (int key = 200; key <= 212; ++key)
        expected.insert(key);
    EXPECT_EQ(noVideo, expected);

    // The rows whose settings disable video are the same keys.
    std::set<int> disabling;
    // A settings row that leaves DisableVideo unset counts as not disabling video.
    for (const TSettingsRow& row : SharedSettingsRows())
        if (row.DisableVideo.value_or(false))
            disabling.insert(row.Key);
    EXPECT_EQ(disabling, expected);
}

// The six texts of each case follow the kind order 0..5 used to index Choices.
TEST(CatalogueData, DefaultTextsOfNotableEntries)
{
    // key: resolution, video bit rate, frame rate, audio bit rate, sample rate, shape
    const std::map<int, std::array<std::string_view, 6>> cases = {
        {100, {"保持原分辨率", "816 kbps", "25.00", "128 kbps", "44100", "保持原视频模式"}},
        {109, {"176*144", "128 kbps", "12", "12 kbps", "8000", "保持原视频模式"}},
        {200, {"该格式无视频", "无视频", "无视频", "128 kbps", "44100", "无视频"}},
        {212, {"该格式无视频", "无视频", "无视频", "7.4 kbps", "8000", "无视频"}},
        {400, {"320*240", "1000 kbps", "25.00", "128 kbps", "48000", "保持原视频模式"}},
        {411, {"640*272", "768 kbps", "25.00", "128 kbps", "48000", "宽屏视频16:9模式"}},
        {502, {"720*406", "768 kbps", "25.00", "128 kbps", "48000", "宽屏视频16:9模式"}},
        {708, {"该格式无视频", "无视频", "无视频", "7.4 kbps", "8000", "无视频"}},
        {1100, {"320*240", "816 kbps", "25.00", "128 kbps", "44100", "保持原视频模式"}},
        {1202, {"该格式无视频", "无视频", "无视频", "128 kbps", "22050", "无视频"}},
    };
    // Uses the free FindOptionRow over the shared rows, so these keys need no particular view.
    // Choices[kind] pairs with texts[kind].
    for (const auto& [key, texts] : cases)
        for (int kind = 0; kind < OptionKindCount; ++kind)
            EXPECT_EQ(FindOptionRow(key)->Choices[kind].DefaultText(), texts[kind])
                << key << " list " << kind;
    // Only 109 has the two-item shape list.
    for (const TOptionRow& row : OptionRows())
        EXPECT_EQ(row[TOptionKind::Shape].List == TOptionListId::SC2, row.Key == 109) << row.Key;
}

// The catalogue has 50 option lists. The main window names 27 of them and returns an empty name
// for the rest, while the hidden form uses every catalogue name.
TEST(CatalogueData, MainWindowListNames)
{
    const TCatalogueView& main = MainCatalogue();
    // The main window's 27 lists: five carry other names there.
    const std::map<TOptionListId, std::string_view> renamed = {{TOptionListId::R5, "R4"},
                                                               {TOptionListId::R6, "R5"},
                                                               {TOptionListId::R19, "R6"},
                                                               {TOptionListId::VB8, "VB7"},
                                                               {TOptionListId::FR5, "FR4"}};
    int named = 0;
    for (const TOptionList& list : OptionLists()) {
        // An empty name means the main window does not offer that list. Renamed lists are checked
        // first because their names differ from the catalogue's.
        const std::string_view name = main.ListName(list.Id);
        if (auto it = renamed.find(list.Id); it != renamed.end()) {
            EXPECT_EQ(name, it->second);
        } else if (!name.empty()) {
            EXPECT_EQ(name, list.Name);
        }
        // The bool adds 1 for each list the main window names.
        named += !name.empty();
        EXPECT_EQ(HiddenCatalogue().ListName(list.Id), list.Name);
    }
    EXPECT_EQ(named, 27);
    // R4 has no name in the main window, even though R5 carries the name "R4" there.
    EXPECT_EQ(main.ListName(TOptionListId::R4), "");
    // Key 400's resolution choice uses R5, which the main window shows under the name "R4".
    EXPECT_EQ(main.FindOptionRow(400)->Choices[0].List, TOptionListId::R5);
}

// Each main window title must yield, through ExtensionFromTitle, the OutputExt of its own settings
// row.
TEST(CatalogueData, MainTitlesEndInTheirSettingsExtension)
{
    const TCatalogueView& main = MainCatalogue();
    for (const TCategoryItem& category : main.Categories())
        for (const TFormatEntry& entry : category.Entries) {
            const TSettingsRow* row = main.FindSettingsRow(entry.Key);
            ASSERT_NE(row, nullptr) << entry.Key;
            EXPECT_EQ(ExtensionFromTitle(entry.Title), row->OutputExt) << entry.Title;
        }
}

// The edge cases are pinned as results, not as a rule. A trailing blank gives ".alac" for one
// title but "wav)" for another, and the non-ASCII case shows the result is counted in characters.
TEST(CatalogueData, ExtensionFromTitle)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"MP3 - MPEG Layer-3音频格式(*.mp3)", ".mp3"},
        {"FLAC-音频格式(*.flac)", ".flac"},
        {"AIFF - 音频交换文件格式(*.aiff)", ".aiff"},
        {"RM - REAL视频格式(*.rm)", ".rm"},
        {"RA - RealAudio音频格式(*.ra)", ".ra"},
        {"ALAC-Apple Lossless无损音频格式(*.alac) ", ".alac"},
        {"x(*.mpeg)", ".mpeg"},
        {"WAV - 波形音频格式(*.wav) ", "wav)"},  // the blank shifts the window
        {"音频(*)", "音频(*"},                   // characters, not bytes
        {"ab)", "ab"},
    };
    for (const auto& [title, ext] : cases)
        EXPECT_EQ(ExtensionFromTitle(title), ext) << title;
}

}  // namespace
