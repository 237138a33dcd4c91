// The option lists: every entry fills the six lists with its lists and
// defaults; the 16 entries without video disable the four picture lists; a
// key without an entry leaves the lists empty and enabled.
#include <set>

#include "catalogue/OptionRows.h"
#include "tests/settings_form/HiddenFormFixture.h"
#include "vcl/core/Utf8Text.h"

namespace {

// Keys are (category + 1) * 100 + entry, so 200 to 212 are all 13 entries of category 1, 708 is
// category 6 entry 8, and 1202 and 1203 are category 11 entries 2 and 3.
const std::set<int> NoVideoKeys{200, 201, 202, 203, 204, 205, 206,  207,
                                208, 209, 210, 211, 212, 708, 1202, 1203};

TEST_F(HiddenForm, EveryEntryFillsItsListsAndOnlyTheNoVideoOnesDisableFour)
{
    const std::vector<bool> allEnabled(6, true);
    const std::vector<bool> picturesDisabled{false, false, false, true, true, false};
    int entries = 0;
    int withoutVideo = 0;
    for (int category = 0; category < 12; ++category) {
        Form.bsSkinOfficeComboBox2->SetItemIndex(category);
        // The bound is read after the category is chosen, so it is that category's entry count.
        for (int format = 0; format < Form.bsSkinOfficeComboBox1->Items().Count(); ++format) {
            // From a no-video entry first, so that a missing re-enable shows.
            Choose(Form, 1, 0);
            MainWindow.Params.Video_DisableVideo = true;
            Choose(Form, category, format);
            const int key = (category + 1) * 100 + format;
            ++entries;
            EXPECT_EQ(MainWindow.Params.All_Trant_Number, key);
            EXPECT_FALSE(MainWindow.Params.Video_DisableVideo) << key;

            const TOptionRow* row = FindOptionRow(key);
            ASSERT_NE(row, nullptr) << key;
            const TOptionCombos lists = Form.OptionCombos();
            // For each of the six kinds, the list must hold the row's items converted from UTF-8,
            // with the row's default index chosen and its default text shown.
            for (int kind = 0; kind < OptionKindCount; ++kind) {
                const TOptionChoice& choice = row->Choices[kind];
                QStringList expected;
                for (std::string_view item : choice.Items().Items)
                    expected << Utf8Text(item);
                QStringList items;
                for (int i = 0; i < lists[kind]->Items().Count(); ++i)
                    items << lists[kind]->Items()[i];
                EXPECT_EQ(items, expected) << key << " list " << kind;
                EXPECT_EQ(lists[kind]->ItemIndex(), choice.Default) << key << " list " << kind;
                EXPECT_EQ(lists[kind]->Text(), Utf8Text(choice.DefaultText()));
            }

            if (NoVideoKeys.count(key)) {
                ++withoutVideo;
                EXPECT_EQ(EnabledStates(Form), picturesDisabled) << key;
                const QStringList shown = ShownTexts(Form);
                EXPECT_EQ(QStringList({shown[0], shown[1], shown[2], shown[5]}),
                          QStringList({"该格式无视频", "无视频", "无视频", "无视频"}))
                    << key;
            } else {
                EXPECT_EQ(EnabledStates(Form), allEnabled) << key;
            }
        }
    }
    // 109 entries in all, matching the format list total, and exactly 16 of them without video.
    EXPECT_EQ(entries, 109);
    EXPECT_EQ(withoutVideo, 16);
}

TEST_F(HiddenForm, KeyWithoutAnEntryLeavesTheListsEmptyAndEnabled)
{
    // Key 200 is a no-video entry, so four lists start disabled and the test can see them
    // re-enabled.
    Choose(Form, 1, 0);  // key 200: four lists disabled
    MainWindow.Params.Video_DisableVideo = true;
    // Category 1's entries are 0 to 12, so index 13 gives key 213, which has no row; the key and
    // the video flag are still written.
    Form.bsSkinOfficeComboBox1->SetItemIndex(13);  // key 213: category 1 has 13 entries

    EXPECT_EQ(MainWindow.Params.All_Trant_Number, 213);
    EXPECT_FALSE(MainWindow.Params.Video_DisableVideo);
    // With no row, every list is emptied and enabled.
    for (TbsSkinComboBox* list : Form.OptionCombos())
        EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(EnabledStates(Form), std::vector<bool>(6, true));
}

}  // namespace
