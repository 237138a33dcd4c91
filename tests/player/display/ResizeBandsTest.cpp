// After the panel changes size, the bands beside the picture are black on the
// X server, playing and paused: nothing of the earlier, larger picture stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "player/FFPlay.h"
#include "player/display/PictureRect.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"

namespace {

constexpr float PictureAspect = 4.0f / 3.0f;

// Every pixel outside the picture's rectangle is black.
bool BandsAreBlack(const QImage& AShot)
{
    const TPictureRect r = FitPictureRect(AShot.width(), AShot.height(), PictureAspect);
    for (int y = 0; y < AShot.height(); ++y)
        for (int x = 0; x < AShot.width(); ++x) {
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                continue;
            const QColor c = AShot.pixelColor(x, y);
            if (c.red() > 16 || c.green() > 16 || c.blue() > 16)
                return false;
        }
    return true;
}

// Waits (Qt events included: the panel hands its resizes to SDL) until the
// panel shows a picture in its new shape with black bands.
bool ShowsPictureWithBlackBands(TPlayerScreen& AScreen)
{
    return WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            const QImage shot = PanelShot(AScreen.Panel());
            return PanelFrame(AScreen.Panel(), PictureAspect) >= 0 && BandsAreBlack(shot);
        },
        5000);
}

TEST(PlayerResizeBands, TheBandsBesideThePictureAreBlackAfterAResize)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        TPlayerScreen screen;
        // The picture first fills the panel, then gets bands on both sides.
        screen.Panel().resize(480, 360);
        QCoreApplication::processEvents();
        TFFPlayer player;
        ASSERT_TRUE(screen.Open(player, "h264_long_gop.mp4", paused));
        // As the window does: the panel hands its resizes to SDL.
        screen.Panel().SetSdlActive(true);
        ASSERT_TRUE(WaitUntil([&] { return PanelFrame(screen.Panel(), PictureAspect) >= 0; }));
        screen.Panel().resize(480, 240);
        EXPECT_TRUE(ShowsPictureWithBlackBands(screen));
        // And once more the other way: bands above and below.
        screen.Panel().resize(320, 120);
        EXPECT_TRUE(ShowsPictureWithBlackBands(screen));
        EXPECT_EQ(player.Paused(), paused);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
