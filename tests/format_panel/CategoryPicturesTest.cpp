// The drawn category pictures: twelve, each of the asked size, transparent
// round its badge and all different.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <set>

#include "format_panel/CategoryPictures.h"

namespace {

// Each picture is compared with every earlier one, so any two equal pictures fail. Pixel (0,0)
// must be fully transparent and the centre (16,16) fully opaque.
TEST(CategoryPictures, TwelveDistinctBadgesWithATransparentSurround)
{
    const std::vector<QPixmap> pictures = CategoryPictures();
    ASSERT_EQ(pictures.size(), 12u);
    std::vector<QImage> images;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage image = pictures[i].toImage();
        ASSERT_EQ(image.size(), QSize(32, 32)) << i;
        EXPECT_TRUE(image.hasAlphaChannel()) << i;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i;
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255) << i;
        for (size_t j = 0; j < images.size(); ++j)
            EXPECT_NE(image, images[j]) << i << " and " << j;
        images.push_back(image);
    }
}

TEST(CategoryPictures, SizeIsTheCallersAndUnknownNumbersHaveNone)
{
    // An explicit size of 128 gives a 128x128 pixmap. Numbers outside 0 to 11, here -1 and 12,
    // give a null one.
    EXPECT_EQ(CategoryPicture(10, 128).size(), QSize(128, 128));
    EXPECT_TRUE(CategoryPicture(-1).isNull());
    EXPECT_TRUE(CategoryPicture(12).isNull());
}

TEST(CategoryPictures, CategoryIconsAreTwelveDistinctBadges)
{
    const std::vector<QPixmap> icons = CategoryPictures();
    ASSERT_EQ(icons.size(), static_cast<size_t>(CategoryPictureCount));
    std::set<QByteArray> seen;
    for (const QPixmap& icon : icons) {
        // Converting to ARGB32 gives every image the same byte layout. Equal raw bytes then mean
        // equal pictures, and the set's size shows how many differ.
        const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded corner
        EXPECT_EQ(qAlpha(image.pixel(16, 2)), 255);
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), icons.size());
    // Passing a size to CategoryPictures carries it to every picture.
    EXPECT_EQ(CategoryPictures(50).at(3).size(), QSize(50, 50));
}

}  // namespace
