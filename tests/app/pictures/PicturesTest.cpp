// The drawn pictures and the theme pictures of the buttons.

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "app/pictures/AboutPicture.h"
#include "app/pictures/EmptyListPicture.h"
#include "app/pictures/ProgramIcon.h"
#include "app/pictures/ThemePictures.h"
#include "settings_form/CategoryPictures.h"

namespace {

int ColourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace

TEST(Pictures, CategoryIconsAreTwelveDistinctBadges)
{
    const std::vector<QPixmap> icons = CategoryPictures();
    ASSERT_EQ(icons.size(), static_cast<size_t>(CategoryPictureCount));
    std::set<QByteArray> seen;
    for (const QPixmap& icon : icons) {
        const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded corner
        EXPECT_EQ(qAlpha(image.pixel(16, 2)), 255);
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), icons.size());
    EXPECT_EQ(CategoryPictures(50).at(3).size(), QSize(50, 50));
}

TEST(Pictures, DrawnPicturesHaveTheirSizeAndAreNotBlank)
{
    struct TCase {
        const char* Name;
        QPixmap Picture;
        QSize Size;
    };
    const TCase cases[] = {
        {"emblem", DrawProgramEmblem(64), QSize(64, 64)},
        {"about", DrawAboutPicture(QSize(120, 140)), QSize(120, 140)},
        {"empty list", DrawEmptyListPicture(QSize(558, 280)), QSize(558, 280)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Picture.size(), c.Size) << c.Name;
        EXPECT_GT(ColourCount(c.Picture.toImage()), 8) << c.Name;
    }
    const QIcon icon = ProgramIcon();
    EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

TEST(Pictures, ThemePicturesComeInTwoStatesOrNotAtAll)
{
    const TThemePictures play = ThemePictures(QStringLiteral("media-playback-start"), 32);
    ASSERT_FALSE(play.Enabled.isNull());
    ASSERT_FALSE(play.Disabled.isNull());
    EXPECT_NE(play.Enabled.toImage(), play.Disabled.toImage());

    const TThemePictures none = ThemePictures(QStringLiteral("no-such-icon-anywhere"), 32);
    EXPECT_TRUE(none.Enabled.isNull());
    EXPECT_TRUE(none.Disabled.isNull());
}
