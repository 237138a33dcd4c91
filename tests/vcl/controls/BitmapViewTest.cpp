// The bitmap view is a QImage over the bitmap's own memory.
#include <QPainter>
#include <gtest/gtest.h>

#include "vcl/controls/BitmapView.h"

namespace {
TEST(BitmapView, ImageSharesTheBitmapsMemory)
{
    TBitmap bitmap(5, 3);  // 15 bytes of pixels in 16-byte rows
    uint8_t* pixel = bitmap.ScanLine(2) + 3 * 4;
    pixel[0] = 10;  // blue
    pixel[1] = 20;  // green
    pixel[2] = 30;  // red

    QImage image = BitmapImage(bitmap);
    EXPECT_EQ(image.constBits(), bitmap.Bits());
    EXPECT_EQ(image.bytesPerLine(), bitmap.BytesPerLine());
    EXPECT_EQ(image.pixelColor(4, 2), QColor(30, 20, 10));

    // Drawing on the image draws on the bitmap.
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 1, 1), QColor(200, 100, 50));
    }
    EXPECT_EQ(bitmap.ScanLine(0)[0], 50);
    EXPECT_EQ(bitmap.ScanLine(0)[1], 100);
    EXPECT_EQ(bitmap.ScanLine(0)[2], 200);
    EXPECT_EQ(image.constBits(), bitmap.Bits());  // no copy was made for the painter
}

TEST(BitmapView, EmptyBitmapGivesANullImage)
{
    TBitmap bitmap;
    EXPECT_TRUE(BitmapImage(bitmap).isNull());
}
}  // namespace
