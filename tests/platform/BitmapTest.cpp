/*
 * Checks the bitmap's row layout, resizing and scan-line bounds. Rows are padded to a multiple of
 * four bytes and stored top-down, one after another, from Bits(). SetSize clears the pixels to
 * zero, and row indexes outside the picture, such as -1 or Height, throw EListError.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

TEST(Bitmap, RowsAreAlignedToFourBytes)
{
    struct Case {
        int width, height, stride;
    };
    // Each stride is width times three, rounded up to four bytes: width 5 gives 15, padded to 16,
    // and width 321 gives 963, padded to 964.
    const Case cases[] = {{1, 1, 4}, {4, 2, 12}, {5, 3, 16}, {320, 240, 960}, {321, 241, 964}};
    for (const auto& c : cases) {
        TBitmap bitmap(c.width, c.height);
        EXPECT_EQ(bitmap.BytesPerLine(), c.stride) << c.width;
        EXPECT_FALSE(bitmap.Empty());
        // Rows are top-down and contiguous.
        EXPECT_EQ(bitmap.ScanLine(0), bitmap.Bits());
        EXPECT_EQ(bitmap.ScanLine(c.height - 1), bitmap.Bits() + (c.height - 1) * c.stride);
    }
}

TEST(Bitmap, SetSizeClearsToBlackAndNonPositiveSizeEmpties)
{
    TBitmap bitmap(2, 2);
    // Byte 5 of row 1 is marked so the SetSize below can be seen to clear the old contents instead
    // of keeping them.
    bitmap.ScanLine(1)[5] = 0xFF;
    bitmap.SetSize(3, 2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < bitmap.BytesPerLine(); ++i)
            EXPECT_EQ(bitmap.ScanLine(row)[i], 0);
    // A zero or negative width or height resets both dimensions and the stride to zero, not just
    // the bad one.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}}) {
        bitmap.SetSize(w, h);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_EQ(bitmap.Height(), 0);
        EXPECT_EQ(bitmap.BytesPerLine(), 0);
    }
}

TEST(Bitmap, ScanLineOutsideThePictureIsAListError)
{
    TBitmap bitmap(4, 3);
    const TBitmap& view = bitmap;
    for (int row : {-1, 3, 1000}) {
        try {
            bitmap.ScanLine(row);
            FAIL() << row;
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), "Scan line index out of range");
        }
        EXPECT_THROW(view.ScanLine(row), EListError);
    }
    // A default-constructed bitmap has no rows, so even row 0 is refused.
    EXPECT_THROW(TBitmap().ScanLine(0), EListError);
}
