// Where a live preview window opens: beside the main window where the screen
// has room, otherwise under (or over) the toolbar at the screen's right edge,
// never over the toolbar nor the list with the running rows (on a screen of
// 1024x768: right of the list or under it); each further window steps a
// little further. A picture too large for any of these places is shown
// smaller, its aspect kept, as large as the roomiest place holds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "previewer/PreviewForm.h"
#include "previewer/PreviewPlacement.h"
#include "previewer/Previewer.h"
#include "tests/previewer/PreviewWindows.h"
#include "vcl/controls/Panel.h"

namespace {

TEST(PreviewPlacement, BesideTheMainWindowElseClearOfItsToolbar)
{
    const QRect large(0, 0, 1280, 1024);
    const QRect centred(220, 232, 840, 560);
    const QRect centredToolbar(220, 257, 840, 58);
    const struct {
        const char* Name;
        QRect Screen;
        QRect Main;
        QRect Toolbar;
        QSize Window;
        int Opened;
        QPoint Expected;
    } cases[] = {
        {"right", large, {100, 100, 600, 500}, {100, 125, 600, 58}, {320, 240}, 0, {708, 100}},
        {"right, moved up into the screen",
         large,
         {100, 600, 600, 400},
         {100, 625, 600, 58},
         {320, 480},
         0,
         {708, 544}},
        {"left", large, {600, 100, 600, 500}, {600, 125, 600, 58}, {320, 240}, 0, {272, 100}},
        {"below", large, {220, 100, 840, 500}, {220, 125, 840, 58}, {320, 240}, 0, {220, 608}},
        {"above", large, {220, 500, 840, 500}, {220, 525, 840, 58}, {320, 240}, 0, {220, 252}},
        {"under the toolbar", large, centred, centredToolbar, {768, 576}, 0, {512, 323}},
        // A toolbar at the window's foot.
        {"over the toolbar",
         {0, 0, 1280, 800},
         {220, 100, 840, 660},
         {220, 700, 840, 58},
         {768, 576},
         0,
         {512, 116}},
        {"under the toolbar, past the screen's bottom",
         {0, 0, 1280, 768},
         {220, 104, 840, 560},
         {220, 129, 840, 58},
         {768, 576},
         0,
         {512, 195}},
        {"the third window",
         large,
         {100, 100, 600, 500},
         {100, 125, 600, 58},
         {320, 240},
         2,
         {756, 148}},
        {"the second under the toolbar", large, centred, centredToolbar, {768, 576}, 1, {488, 347}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QPoint place =
            PreviewWindowPlace({c.Screen, c.Main, {c.Toolbar}, c.Window, c.Opened});
        EXPECT_EQ(place, c.Expected);
        EXPECT_FALSE(QRect(place, c.Window).intersects(c.Toolbar));
    }
}

TEST(PreviewPlacement, APictureTooLargeForTheScreenIsShownSmallerClearOfTheToolbar)
{
    // The main window centred on a 1280x860 screen; frames add 2x25.
    const QRect screen(0, 0, 1280, 860);
    const QRect main(220, 150, 841, 560);
    const QRect toolbar(221, 175, 839, 58);
    const QSize margins(2, 25);
    const struct {
        const char* Name;
        QSize Picture;
        int Opened;
        QSize Expected;  // the frame; empty: only its aspect and place are checked
    } cases[] = {
        {"full HD, under the toolbar", {1920, 1080}, 0, {1058, 619}},
        {"full HD, the second window", {1920, 1080}, 1, {}},
        {"tall", {1080, 1920}, 0, {}},
        {"fits beside as it is", {200, 150}, 0, {202, 175}},
        {"fits under the toolbar as it is", {1000, 500}, 0, {1002, 525}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewPlaceRequest request{screen, main, {toolbar}, c.Picture + margins, c.Opened};
        request.Window = PreviewWindowSize(request, margins);
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(request.Window, c.Expected);
        }
        const QSize client = request.Window - margins;
        EXPECT_LE(
            std::abs(client.width() * c.Picture.height() - client.height() * c.Picture.width()),
            std::max(c.Picture.width(), c.Picture.height()));
        const QRect placed(PreviewWindowPlace(request), request.Window);
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(placed.intersects(toolbar));
    }
    EXPECT_EQ(FitPicture({1920, 1080}, {800, 800}), QSize(800, 450));
    EXPECT_EQ(FitPicture({320, 240}, {800, 800}), QSize(320, 240));
    EXPECT_EQ(FitPicture({320, 240}, {0, -5}), QSize(1, 1));
}

TEST(PreviewPlacement, OnAScreenOf1024x768TheWindowLeavesTheListInView)
{
    // The main window centred on the screen, without a frame; its toolbar
    // and its list, as the window lays them out.
    const QRect screen(0, 0, 1024, 768);
    const QRect main(92, 120, 839, 527);
    const QRect toolbar(92, 120, 839, 58);
    const QRect list(100, 186, 558, 280);
    const struct {
        const char* Name;
        QSize Picture;
        int Opened;
        QRect Expected;
    } cases[] = {
        // No room beside the main window: right of the list, under the toolbar.
        {"small", {320, 240}, 0, {704, 186, 320, 240}},
        {"small, the second window", {320, 240}, 1, {680, 210, 320, 240}},
        // Smaller, under the list, where it is shown largest.
        {"full HD", {1920, 1080}, 0, {502, 474, 522, 294}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewPlaceRequest request{screen, main, {toolbar, list}, c.Picture, c.Opened};
        request.Window = PreviewWindowSize(request, {0, 0});
        const QRect placed(PreviewWindowPlace(request), request.Window);
        EXPECT_EQ(placed, c.Expected);
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(placed.intersects(toolbar));
        EXPECT_FALSE(placed.intersects(list));
    }
}

TBitmap Picture(int width, int height)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(bitmap.ScanLine(y), 3 * width, uint8_t{0x80});
    return bitmap;
}

TEST(PreviewPlacement, TheWindowOpensBesideTheAnchorWithoutCoveringItsToolbar)
{
    TForm main;
    main.SetClientSize(300, 200);
    auto* toolbar = new TPanel(main.Client());
    toolbar->setGeometry(0, 0, 300, 40);
    main.Loaded();
    main.move(20, 20);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SetPreviewAnchor(&main, {toolbar});
    {
        TPreviewer first;
        TPreviewer second;
        ASSERT_TRUE(first.PaintFrame(Picture(160, 120), 1, 0));
        ASSERT_TRUE(second.PaintFrame(Picture(160, 120), 1, 0));
        const QRect frame = main.frameGeometry();
        EXPECT_EQ(first.Form()->pos(), QPoint(frame.right() + 1 + 8, frame.top()));
        EXPECT_EQ(second.Form()->pos(), first.Form()->pos() + QPoint(24, 24));
        for (const TPreviewer* previewer : {&first, &second})
            EXPECT_FALSE(previewer->Form()->frameGeometry().intersects(frame));
    }
    // Without an anchor (it went) the window is centred on the screen.
    SetPreviewAnchor(nullptr, {});
    TPreviewer alone;
    ASSERT_TRUE(alone.PaintFrame(Picture(160, 120), 1, 0));
    const QRect screen = alone.Form()->screen()->availableGeometry();
    const QPoint offCentre = alone.Form()->frameGeometry().center() - screen.center();
    EXPECT_LE(offCentre.manhattanLength(), 4);
}

}  // namespace
