// The drawn pictures and the theme pictures of the buttons.

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "app/pictures/AboutPicture.h"
#include "app/pictures/EmptyListPicture.h"
#include "app/pictures/ProgramIcon.h"
#include "app/pictures/ThemePictures.h"

namespace {

// Counts the distinct ARGB values over every pixel. A flat fill gives 1, so the more-than-8 check
// below rules out blank or single-colour drawings.
int ColourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace

TEST(Pictures, DrawnPicturesHaveTheirSizeAndAreNotBlank)
{
    struct TCase {
        const char* Name;
        QPixmap Picture;
        QSize Size;
    };
    // Each drawing is asked for a size and must come back at exactly that size.
    const TCase cases[] = {
        {"emblem", DrawProgramEmblem(64), QSize(64, 64)},
        {"about", DrawAboutPicture(QSize(120, 140)), QSize(120, 140)},
        {"empty list", DrawEmptyListPicture(QSize(558, 280)), QSize(558, 280)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Picture.size(), c.Size) << c.Name;
        // More than 8 distinct colours means something was actually drawn.
        EXPECT_GT(ColourCount(c.Picture.toImage()), 8) << c.Name;
    }
    const QIcon icon = ProgramIcon();
    // The program icon must produce a pixmap at the size it is asked for.
    EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

TEST(Pictures, ThemePicturesComeInTwoStatesOrNotAtAll)
{
    const TThemePictures play = ThemePictures(QStringLiteral("media-playback-start"), 32);
    ASSERT_FALSE(play.Enabled.isNull());
    ASSERT_FALSE(play.Disabled.isNull());
    // The disabled form must differ in its pixels, so it cannot be a copy of the enabled one.
    EXPECT_NE(play.Enabled.toImage(), play.Disabled.toImage());

    // An unknown name gives both forms null, never just one of them.
    const TThemePictures none = ThemePictures(QStringLiteral("no-such-icon-anywhere"), 32);
    EXPECT_TRUE(none.Enabled.isNull());
    EXPECT_TRUE(none.Disabled.isNull());
}

TEST(Pictures, SymbolicPicturesAreOneColourShapesOrNone)
{
    // Every picture of the window's buttons has a one-colour form at its size.
    const std::pair<const char*, int> used[] = {{"media-playback-start", 16},
                                                {"camera-photo", 16},
                                                {"edit-delete", 16},
                                                {"go-up", 16},
                                                {"list-add", 32},
                                                {"preferences-system", 32}};
    for (const auto& [name, size] : used) {
        const TThemePictures symbolic = SymbolicPictures(QString::fromLatin1(name), size);
        ASSERT_FALSE(symbolic.Enabled.isNull()) << name;
        EXPECT_EQ(symbolic.Enabled.size(), QSize(size, size)) << name;
        // One colour, in shades of opacity only.
        std::set<QRgb> colours;
        // Converted to non-premultiplied ARGB32, so opaque pixels of one colour read as a single
        // value.
        const QImage image = symbolic.Enabled.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    colours.insert(image.pixel(x, y));
        // Exactly one opaque colour. A picture with no opaque pixel gives 0 and fails here too.
        EXPECT_EQ(colours.size(), 1u) << name;
    }
    EXPECT_TRUE(SymbolicPictures(QStringLiteral("no-such-icon-anywhere"), 16).Enabled.isNull());
}
