// Skinned buttons show their enabled or disabled picture; the drop-down
// button opens its menu; mouse-down reports the button.
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "vcl/controls/Menus.h"
#include "vcl/core/Form.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinMenuSpeedButton.h"

namespace {
// A 16×16 solid picture lets a test tell the two states apart by the colour of a single pixel.
QPixmap Filled(Qt::GlobalColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

TEST(SkinButton, ShowsThePictureOfItsState)
{
    TForm form;
    form.Loaded();
    TbsSkinButton button(form.Client(), "开始");
    button.SetPictures(Filled(Qt::green), Filled(Qt::gray));
    // Going false, true, false checks both directions of the switch, so the picture follows every
    // setEnabled and not only the first.
    for (const bool enabled : {false, true, false}) {
        button.setEnabled(enabled);
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        // The icon is asked for the pixmap of the mode that matches the state; (8, 8) is the
        // centre of the 16-pixel picture.
        const QImage shown = button.icon().pixmap(QSize(16, 16), mode).toImage();
        EXPECT_EQ(shown.pixelColor(8, 8), QColor(enabled ? Qt::green : Qt::gray)) << enabled;
        EXPECT_EQ(button.Picture().toImage().pixelColor(8, 8),
                  QColor(enabled ? Qt::green : Qt::gray));
    }
}

// Click() from code runs OnClick even on a disabled button. The user's mouse click adds none, so
// the count stays at 1.
TEST(SkinButton, ClickRunsTheHandlerEvenWhenDisabled)
{
    TForm form;
    form.Loaded();
    TbsSkinButton button(form.Client());
    int clicks = 0;
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    button.setEnabled(false);
    button.Click();
    form.show();
    QTest::mouseClick(&button, Qt::LeftButton);  // a disabled button ignores the user
    EXPECT_EQ(clicks, 1);
}

TEST(SkinButton, MouseDownReportsTheButton)
{
    TForm form;
    form.Loaded();
    TbsSkinButton button(form.Client());
    // At 40×20 the point (5, 6) lies inside the button, and OnMouseDown must report it in the
    // button's own coordinates.
    button.resize(40, 20);
    form.show();
    std::vector<TMouseButton> seen;
    button.OnMouseDown = [&](QObject*, TMouseButton which, TShiftState, int x, int y) {
        seen.push_back(which);
        EXPECT_EQ(QPoint(x, y), QPoint(5, 6));
    };
    for (const Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton})
        QTest::mouseClick(&button, which, {}, QPoint(5, 6));
    EXPECT_EQ(seen, (std::vector<TMouseButton>{TMouseButton::mbLeft, TMouseButton::mbRight}));
}

TEST(SkinMenuSpeedButton, PressOpensTheDropDownMenu)
{
    TForm form;
    form.Loaded();
    TPopupMenu menu;
    menu.Add("添加一个文件");
    TbsSkinMenuSpeedButton button(form.Client(), "添加");
    button.SetSkinPopupMenu(&menu);
    form.show();
    bool shown = false;
    QObject::connect(menu.Menu(), &QMenu::aboutToShow, [&] {
        shown = true;
        // Closing the menu on the next turn of the event loop lets the open menu go away, so the
        // click returns and the test can go on.
        QTimer::singleShot(0, menu.Menu(), &QMenu::close);
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(shown);
}
}  // namespace
