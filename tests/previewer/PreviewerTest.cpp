// The preview window: opened by the first picture at that picture's size
// (smaller, its aspect kept, when the screen cannot hold it), captioned with
// the picture's time, painted in place, closed by the user and freed with its
// previewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>

#include "previewer/PreviewForm.h"
#include "previewer/Previewer.h"
#include "tests/previewer/PreviewWindows.h"

namespace {

TBitmap Filled(int width, int height, uint8_t blue, uint8_t green, uint8_t red)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = bitmap.ScanLine(y) + x * 3;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    return bitmap;
}

// Grabs the form's picture widget as rendered, so the checks see what is on screen, not the bitmap
// that was handed in.
QRgb ShownPixel(TPreviewForm* form, int x, int y)
{
    return form->Picture()->grab().toImage().pixel(x, y);
}

}  // namespace

TEST(Previewer, TheFirstPictureOpensAWindowOfItsSizeLaterOnesArePaintedInPlace)
{
    {
        TPreviewer previewer;
        EXPECT_EQ(previewer.Form(), nullptr);
        // The caption expected below is 3723.5 seconds (3600 + 120 + 3 s plus 0.5 s), so the time
        // argument is read as microseconds.
        ASSERT_TRUE(previewer.PaintFrame(Filled(64, 48, 0, 0, 255), 1, 3723500000LL));
        TPreviewForm* form = previewer.Form();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Caption(), "01:02:03.500");
        EXPECT_EQ(form->Client()->size(), QSize(64, 48));
        // The window must stay on top, be a tool window and offer no minimise button.
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(ShownPixel(form, 10, 10), qRgb(255, 0, 0));

        // A smaller picture with no time: the window keeps its size.
        ASSERT_TRUE(previewer.PaintFrame(Filled(32, 32, 255, 0, 0), 2, AV_NOPTS_VALUE));
        EXPECT_EQ(previewer.Form(), form);
        // AV_NOPTS_VALUE is captioned "N/A" rather than formatted as a time.
        EXPECT_EQ(form->Caption(), "N/A");
        EXPECT_EQ(form->Client()->size(), QSize(64, 48));
        EXPECT_EQ(ShownPixel(form, 10, 10), qRgb(0, 0, 255));
        // (40, 40) lies outside the 32x32 picture but inside the 64x48 client, so the part the new
        // picture does not cover is expected black, not the earlier red.
        EXPECT_EQ(ShownPixel(form, 40, 40), qRgb(0, 0, 0));
        EXPECT_EQ(PreviewWindows(), 1);
    }
    // PreviewWindows flushes deferred deletes before counting, so 0 here means leaving the scope
    // freed the window along with its previewer.
    EXPECT_EQ(PreviewWindows(), 0);
}

TEST(Previewer, APictureLargerThanTheScreenIsShownWholeInASmallerWindow)
{
    // Red on the left half, blue on the right.
    TBitmap picture = Filled(4000, 1000, 0, 0, 255);
    // Turns the right half blue: byte 0 becomes 255 and byte 2 is cleared, while byte 1 stays 0
    // from Filled.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 2000; x < 4000; ++x) {
            uint8_t* pixel = picture.ScanLine(y) + x * 3;
            pixel[0] = 255;
            pixel[2] = 0;
        }
    TPreviewer previewer;
    ASSERT_TRUE(previewer.PaintFrame(picture, 1, 0));
    TPreviewForm* form = previewer.Form();
    const QSize client = form->Client()->size();
    const QSize screen = form->screen()->availableGeometry().size();
    EXPECT_LE(client.width(), screen.width());
    EXPECT_LE(client.height(), screen.height());
    // 4000x1000 is 4:1, and the client must keep that ratio exactly.
    EXPECT_EQ(client.width(), client.height() * 4);
    // One pixel 10 in from each edge at mid-height: red on the left and blue on the right show
    // that the whole width is scaled in, not cropped.
    EXPECT_EQ(ShownPixel(form, 10, client.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(ShownPixel(form, client.width() - 10, client.height() / 2), qRgb(0, 0, 255));
}

TEST(Previewer, AfterTheUserClosesTheWindowNothingMoreIsPainted)
{
    TPreviewer previewer;
    ASSERT_TRUE(previewer.PaintFrame(Filled(16, 16, 0, 255, 0), 1, 0));
    ASSERT_TRUE(previewer.Form()->close());
    EXPECT_TRUE(previewer.Closed());
    EXPECT_FALSE(previewer.Form()->isVisible());
    // Once closed, PaintFrame reports false, and the caption and pixel still show the first frame
    // (time 0, green), so the red frame at 40000 was never painted.
    EXPECT_FALSE(previewer.PaintFrame(Filled(16, 16, 255, 0, 0), 2, 40000));
    EXPECT_EQ(previewer.Form()->Caption(), "00:00:00.000");
    EXPECT_EQ(ShownPixel(previewer.Form(), 1, 1), qRgb(0, 255, 0));
}
