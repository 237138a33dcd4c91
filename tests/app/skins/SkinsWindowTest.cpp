// The main window, its options dialog and its preview controls in each of
// the seven skins, on an X server of their own. The screenshots are kept in
// <build>/tests/app/skins/artefacts/: main-window-skinN.png (start-up),
// preview-controls-skinN.png, main-window-batch-skinN.png (a paused batch),
// options-dialog-skinN.png and options-dialog-general-skinN.png. On them:
// disabled commands and locked lists are greyed, pictures and indicators
// stand out from their background by at least 3:1, the file list has grid
// lines.

#include <QMenu>
#include <QTest>

#include "app/options_dialog/OptionsDialog.h"
#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/Screenshots.h"
#include "tests/vcl/support/ControlAreas.h"
#include "tests/vcl/support/PixelContrast.h"

namespace {

class SkinsWindow : public TBatchWindow {
protected:
    static void Show(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Applies a skin and lets every window redraw.
    void UseSkin(int index) const
    {
        Window->bsSkinData1.SetSkinIndex(index);
        ASSERT_EQ(Window->bsSkinData1.SkinIndex(), index);
        QTest::qWait(100);
    }

    static QString Name(const char* stem, int skin)
    {
        return QStringLiteral("%1-skin%2.png").arg(QLatin1String(stem)).arg(skin);
    }

    // The text of a menu item as its menu draws it.
    static TLook ItemLook(TMenuItem* menu, TMenuItem* item)
    {
        QMenu* shown = menu->SubMenu();
        shown->ensurePolished();
        shown->adjustSize();
        return LookOf(shown->grab().toImage(), shown->actionGeometry(item->Action()));
    }

    // How a button's picture stands out from its face in a screenshot.
    static double PictureContrastIn(const QImage& screenshot, const QWidget& button)
    {
        const QRect face = PlaceInScreenshot(button).adjusted(3, 3, -3, -3);
        return PictureContrast(screenshot, face, BackgroundOf(screenshot, face));
    }

    // The list's text greyed while locked: the same list drawn unlocked.
    static void ExpectLockedLook(QComboBox& list, const std::string& what)
    {
        ASSERT_FALSE(list.isEnabled()) << what;
        const QRect text = ComboTextArea(list);
        const QImage locked = list.grab().toImage();
        list.setEnabled(true);
        const QImage unlocked = list.grab().toImage();
        list.setEnabled(false);
        ExpectGreyed(LookOf(unlocked, text), LookOf(locked, text), what);
    }
};

TEST_F(SkinsWindow, AtStartUpDisabledCommandsAreGreyedAndPicturesStandOut)
{
    Show(*Window);
    for (int skin = 0; skin < SkinCount(); ++skin) {
        SCOPED_TRACE(skin);
        UseSkin(skin);
        const QImage shot = Screenshot(*Window, Name("main-window", skin));
        ASSERT_FALSE(shot.isNull());
        EXPECT_FALSE(
            ScreenshotPart(shot, *Window->bsSkinPanel3, Name("preview-controls", skin)).isNull());

        // The whole "编辑" menu on an empty list and the whole "动作" menu.
        const TLook enabled = ItemLook(Window->MenuFunction, Window->N24);
        for (TMenuItem* item : {Window->N111, Window->N2221, Window->N13, Window->N14, Window->N26})
            ExpectGreyed(enabled, ItemLook(Window->MenuEdit, item), item->Caption().toStdString());
        for (TMenuItem* item : {Window->N7, Window->N8, Window->N10, Window->N11})
            ExpectGreyed(enabled, ItemLook(Window->MenuAction, item),
                         item->Caption().toStdString());

        // The preview's play, pause, stop, mute and snapshot pictures and the
        // toolbar's enabled ones.
        for (TbsSkinButton* button :
             {Window->bsSkinButton13, Window->bsSkinButton14, Window->bsSkinButton15,
              Window->bsSkinButton16, Window->bsSkinButton22, Window->bsSkinButton23,
              Window->bsSkinButton19}) {
            const std::string what = (button->toolTip() + button->text()).toStdString();
            ASSERT_TRUE(button->isEnabled()) << what;
            EXPECT_GE(PictureContrastIn(shot, *button), 3.0) << what;
        }
        EXPECT_GE(PictureContrastIn(shot, *Window->bsSkinMenuSpeedButton1), 3.0) << "添加";
    }
}

TEST_F(SkinsWindow, TheOptionsDialogsIndicatorsStandOutFromTheirBackground)
{
    Show(*Window);
    Show(*Options);
    for (int skin = 0; skin < SkinCount(); ++skin) {
        SCOPED_TRACE(skin);
        UseSkin(skin);
        const char* names[] = {"options-dialog", "options-dialog-general"};
        for (int page = 0; page < 2; ++page) {
            Options->bsSkinPageControl1->setCurrentIndex(page);
            QTest::qWait(50);
            const QImage shot = Screenshot(*Options, Name(names[page], skin));
            ASSERT_FALSE(shot.isNull());
            int measured = 0;
            for (TbsSkinCheckRadioBox* box : Options->findChildren<TbsSkinCheckRadioBox*>()) {
                if (!box->isVisible())
                    continue;
                ++measured;
                const QRect place = PlaceInScreenshot(*box);
                const QRect indicator = IndicatorArea(*box).translated(place.topLeft());
                EXPECT_GE(ContrastOfShare(shot, indicator, BackgroundOf(shot, place), 0.15), 3.0)
                    << box->Caption().toStdString();
            }
            // Four radios and the preview check box; four radios and two.
            EXPECT_EQ(measured, page == 0 ? 5 : 6);
        }
    }
}

TEST_F(SkinsWindow, DuringABatchTheLockedListsAreGreyedAndTheListHasGridLines)
{
    AddSlowClip(QStringLiteral("slow.avi"));
    AddClip(QStringLiteral("second.avi"));
    Show(*Window);
    Window->bsSkinButton2Click();
    ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));
    Window->bsSkinButton11Click();
    ASSERT_TRUE(Window->bsSkinButton12->isVisible());

    for (int skin = 0; skin < SkinCount(); ++skin) {
        SCOPED_TRACE(skin);
        UseSkin(skin);
        ASSERT_FALSE(Screenshot(*Window, Name("main-window-batch", skin)).isNull());
        ExpectLockedLook(*Window->bsSkinComboBox1, "视频分辨率");
        ExpectLockedLook(*Window->bsSkinComboBox3, "音频比特率");
        ExpectLockedLook(*Window->bsSkinOfficeComboBox1, "format list (fixed skin)");

        // A column edge beside the first row and below the last.
        TbsSkinListView& list = *Window->lvFiles;
        const QImage rows = list.viewport()->grab().toImage();
        const QRect first = list.visualItemRect(Row(0));
        const int edge = list.ColumnWidth(0) - 1;
        const QColor grid = list.GridColour();
        EXPECT_TRUE(Differs(grid, BackgroundOf(rows, rows.rect())));
        for (const int y : {first.center().y(), rows.height() - 2})
            EXPECT_EQ(rows.pixelColor(edge, y), grid) << y;
    }
    Window->btnStopClick();
    ASSERT_TRUE(WaitForEnd());
}

}  // namespace
