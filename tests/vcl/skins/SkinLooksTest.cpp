// What every skin (the seven and the fixed one) draws, measured on grabbed
// pixels: disabled menu items, drop-down lists, edits and check and radio
// boxes are greyed; indicators and the pictures that follow the skin stand
// out from their background by at least 3:1.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "tests/vcl/support/ControlAreas.h"
#include "tests/vcl/support/PixelContrast.h"
#include "vcl/controls/CheckRadioBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinComboBox.h"
#include "vcl/skins/Skins.h"

namespace {

// A skin under test: one of the seven for the whole application, or the
// fixed one on the controls' parent.
struct TSkinCase {
    int Index;  // -1: the fixed skin
    std::string Name() const { return Index < 0 ? "fixed" : "skin " + std::to_string(Index); }
};

std::vector<TSkinCase> EverySkin()
{
    std::vector<TSkinCase> skins;
    for (int index = 0; index < SkinCount(); ++index)
        skins.push_back({index});
    skins.push_back({-1});
    return skins;
}

class SkinLooks : public ::testing::Test {
protected:
    void TearDown() override { qApp->setStyleSheet({}); }

    // A parent for the controls, drawn in the skin.
    std::unique_ptr<QWidget> Parent(const TSkinCase& skin)
    {
        FSkin.SetSkinIndex(skin.Index < 0 ? 1 : skin.Index);
        auto parent = std::make_unique<QWidget>();
        parent->resize(300, 200);
        if (skin.Index < 0)
            ApplyFixedSkin(parent.get());
        return parent;
    }

    static QImage Grab(QWidget& control)
    {
        control.ensurePolished();
        return control.grab().toImage();
    }

    TbsSkinData FSkin;
};

TEST_F(SkinLooks, DisabledListsEditsAndCheckAndRadioBoxesAreGreyed)
{
    for (const TSkinCase& skin : EverySkin()) {
        const std::unique_ptr<QWidget> parent = Parent(skin);
        const auto pair = [&](auto make, const char* what, auto area) {
            auto* enabled = make();
            auto* disabled = make();
            disabled->setEnabled(false);
            const QImage on = Grab(*enabled);
            const QImage off = Grab(*disabled);
            ExpectGreyed(LookOf(on, area(*enabled)), LookOf(off, area(*disabled)),
                         skin.Name() + " " + what);
        };
        pair(
            [&] {
                auto* combo = new TbsSkinComboBox(parent.get());
                combo->Items().Add(QStringLiteral("常用音频"));
                combo->SetItemIndex(0);
                combo->resize(160, 28);
                return combo;
            },
            "combo box", [](TbsSkinComboBox& combo) { return ComboTextArea(combo); });
        pair(
            [&] {
                auto* edit = new TEdit(parent.get());
                edit->SetText(QStringLiteral("输出文件夹"));
                edit->resize(160, 26);
                return edit;
            },
            "edit", [](TEdit& edit) { return edit.rect().adjusted(3, 3, -3, -3); });
        for (const bool radio : {false, true})
            pair(
                [&] {
                    auto* box =
                        new TbsSkinCheckRadioBox(parent.get(), QStringLiteral("直接覆盖"), radio);
                    box->resize(160, 22);
                    return box;
                },
                radio ? "radio box" : "check box",
                [](TbsSkinCheckRadioBox& box) { return LabelArea(box); });
    }
}

TEST_F(SkinLooks, DisabledMenuItemsAreGreyed)
{
    for (const TSkinCase& skin : EverySkin()) {
        if (skin.Index < 0)
            continue;  // menus are pop-ups: they always draw with the chosen skin
        Parent(skin);
        QMenu menu;
        QAction* enabled = menu.addAction(QStringLiteral("上移文件"));
        QAction* disabled = menu.addAction(QStringLiteral("删除选择"));
        disabled->setEnabled(false);
        menu.ensurePolished();
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        ExpectGreyed(LookOf(image, menu.actionGeometry(enabled)),
                     LookOf(image, menu.actionGeometry(disabled)), skin.Name() + " menu item");
    }
}

TEST_F(SkinLooks, CheckAndRadioIndicatorsStandOutFromTheirBackground)
{
    for (const TSkinCase& skin : EverySkin()) {
        const std::unique_ptr<QWidget> parent = Parent(skin);
        auto* group = new TbsSkinGroupBox(parent.get(), QStringLiteral("转换工作完成后"));
        group->resize(260, 80);
        for (const bool radio : {false, true}) {
            const std::string what = skin.Name() + (radio ? " radio" : " check");
            auto* box = new TbsSkinCheckRadioBox(group, QStringLiteral("自动关闭计算机"), radio);
            box->resize(200, 22);
            const QRect indicator = IndicatorArea(*box);
            const QImage off = Grab(*box);
            const QColor background = BackgroundOf(off, off.rect());
            // The ring or box, about a fifth of the indicator's square.
            EXPECT_GE(ContrastOfShare(off, indicator, background, 0.15), 3.0) << what;
            box->SetChecked(true);
            const QImage on = Grab(*box);
            EXPECT_GE(ChangeContrast(off, on, indicator), 3.0) << what << " mark";
        }
    }
}

// A white picture with a thin grey outline, as desktop themes draw their
// media buttons.
QPixmap WhitePicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x88, 0x88, 0x88));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(14, 8), QPoint(3, 14)}));
    return picture;
}

TEST_F(SkinLooks, PicturesThatFollowTheSkinStandOutOnEveryButtonFace)
{
    const QPixmap white = WhitePicture();
    const auto pictureContrast = [](TbsSkinButton& button) {
        const QImage image = button.grab().toImage();
        const QRect face = image.rect().adjusted(3, 3, -3, -3);
        return PictureContrast(image, face, BackgroundOf(image, face));
    };
    for (const TSkinCase& skin : EverySkin()) {
        const std::unique_ptr<QWidget> parent = Parent(skin);
        auto* button = new TbsSkinButton(parent.get());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->resize(32, 28);
        button->SetPictures(white, white);
        button->SetPicturesFollowSkin(true);
        EXPECT_GE(pictureContrast(*button), 3.0) << skin.Name();
    }

    // Left as they are, white pictures vanish on the light skin's faces.
    const std::unique_ptr<QWidget> light = Parent({3});
    auto* plain = new TbsSkinButton(light.get());
    plain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    plain->resize(32, 28);
    plain->SetPictures(white, white);
    EXPECT_LT(pictureContrast(*plain), 3.0);

    // A skin chosen later recolours them.
    auto* following = new TbsSkinButton(light.get());
    following->setToolButtonStyle(Qt::ToolButtonIconOnly);
    following->resize(32, 28);
    following->SetPictures(white, white);
    following->SetPicturesFollowSkin(true);
    const QImage before = following->Picture().toImage();
    FSkin.SetSkinIndex(0);
    EXPECT_NE(following->Picture().toImage(), before);
    EXPECT_GE(pictureContrast(*following), 3.0);
}

}  // namespace
