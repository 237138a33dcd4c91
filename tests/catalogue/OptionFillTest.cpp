// Starting an option fill: the key and the video flag, and which row fills.

#include "catalogue/OptionFill.h"

#include <gtest/gtest.h>

namespace {

// For every key, whether or not it has a row, StartOptionFill records the key and clears
// DisableVideo while leaving the other fields alone. It returns the key's row, or nullptr when
// there is none.
TEST(OptionFill, StoresTheKeyAndClearsTheVideoFlagForAnyKey)
{
    struct Case {
        const TCatalogueView* View;
        int Key;
        bool HasRow;
    };
    const Case cases[] = {
        {&HiddenCatalogue(), 100, true}, {&HiddenCatalogue(), 1203, true},
        {&HiddenCatalogue(), 0, false},  {&HiddenCatalogue(), 213, false},
        {&MainCatalogue(), 200, true},   {&MainCatalogue(), 300, false},
    };
    for (const Case& c : cases) {
        TWorkingParameters p;
        p.Video_DisableVideo = true;
        p.Video_AudioCodec = "kept";
        const TOptionRow* row = StartOptionFill(*c.View, c.Key, p);
        EXPECT_EQ(row != nullptr, c.HasRow) << c.Key;
        if (row) {
            // The returned row belongs to the requested key, not to some neighbouring one.
            EXPECT_EQ(row->Key, c.Key);
        }
        EXPECT_EQ(p.All_Trant_Number, c.Key);
        EXPECT_FALSE(p.Video_DisableVideo) << c.Key;  // also for the no-video rows
        EXPECT_EQ(p.Video_AudioCodec, "kept");
    }
}

TEST(OptionFill, HiddenFormStartUpFillsKey100)
{
    // The hidden form's creation selects category 0, entry 0.
    TWorkingParameters p;
    // Key(0, 0) of the hidden form is 100. The sizes are the item counts of its six lists in kind
    // order, and 28 matches R1, the only 28-item list.
    const TOptionRow* row = StartOptionFill(HiddenCatalogue(), HiddenCatalogue().Key(0, 0), p);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(p.All_Trant_Number, 100);
    const std::size_t sizes[] = {28, 8, 12, 17, 6, 5};
    for (int kind = 0; kind < OptionKindCount; ++kind)
        EXPECT_EQ(row->Choices[kind].Items().Items.size(), sizes[kind]) << kind;
}

}  // namespace
