// The format list: each category lists its entries (109 in all), entry 0 is
// chosen, and that choice fills the option lists for the category's first key.
#include "catalogue/CatalogueView.h"
#include "tests/settings_form/HiddenFormFixture.h"
#include "vcl/core/Utf8Text.h"

namespace {

TEST_F(HiddenForm, EachCategoryListsItsEntriesAndChoosesTheFirst)
{
    const int entryCounts[] = {15, 13, 10, 14, 6, 5, 14, 5, 10, 8, 5, 4};
    const auto categories = HiddenCatalogue().Categories();
    int listed = 0;
    for (int category = 0; category < 12; ++category) {
        // Twice: a refill replaces the list and runs the option fill again.
        for (int pass = 0; pass < 2; ++pass) {
            MainWindow.Params.All_Trant_Number = 0;
            Form.bsSkinOfficeComboBox2->SetItemIndex(category);
            TbsSkinOfficeComboBox& formats = *Form.bsSkinOfficeComboBox1;
            ASSERT_EQ(formats.Items().Count(), entryCounts[category]) << category;
            EXPECT_EQ(formats.ItemIndex(), 0);
            EXPECT_EQ(MainWindow.Params.All_Trant_Number, (category + 1) * 100);
            EXPECT_FALSE(ShownTexts(Form).join("").isEmpty()) << category;
            for (int i = 0; i < formats.Items().Count(); ++i) {
                const TFormatEntry& entry = categories[category].Entries[i];
                EXPECT_EQ(entry.Key, (category + 1) * 100 + i);
                EXPECT_EQ(formats.Items()[i]->Title(), Utf8Text(entry.Title)) << entry.Key;
                EXPECT_EQ(formats.Items()[i]->Caption(), Utf8Text(entry.Caption)) << entry.Key;
                EXPECT_FALSE(formats.Items()[i]->Caption().isEmpty()) << entry.Key;
                EXPECT_EQ(formats.Items()[i]->ImageIndex(), entry.ImageIndex) << entry.Key;
            }
        }
        listed += Form.bsSkinOfficeComboBox1->Items().Count();
    }
    EXPECT_EQ(listed, 109);
}

}  // namespace
