// Skins: seven named style sheets by index, applied to every window at once;
// an unknown index keeps the current skin; the fixed skin stays on its
// controls whatever skin is chosen.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/skins/Skins.h"

namespace {
// ensurePolished applies the current style sheet first; the centre pixel is taken as the colour of
// the button's face.
QColor ButtonFace(QWidget& button)
{
    button.ensurePolished();
    return button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2);
}

TEST(Skins, SevenNamedSkinsByIndex)
{
    EXPECT_EQ(SkinNames(), QStringList({"土星战甲", "宇宙战甲", "星河战甲", "银河战甲", "金星战甲",
                                        "火星战甲", "水星战甲"}));
    QStringList sheets;
    for (int i = 0; i < SkinCount(); ++i) {
        EXPECT_FALSE(SkinStyleSheet(i).isEmpty()) << i;
        EXPECT_FALSE(sheets.contains(SkinStyleSheet(i))) << i;
        sheets << SkinStyleSheet(i);
    }
    // Indexes outside the skins' range give an empty sheet.
    EXPECT_TRUE(SkinStyleSheet(-1).isEmpty());
    EXPECT_TRUE(SkinStyleSheet(7).isEmpty());
}

TEST(Skins, ChoosingASkinRedrawsEveryWindowAndUnknownIndexesAreIgnored)
{
    TbsSkinData skin;
    // A new TbsSkinData starts at index 1.
    EXPECT_EQ(skin.SkinIndex(), 1);
    QPushButton mainWindowButton("开始");
    QPushButton dialogButton("确定");
    mainWindowButton.resize(80, 30);
    dialogButton.resize(80, 30);
    QPushButton fixed("添加");
    fixed.resize(80, 30);
    // The fixed skin is applied to this button alone; its face must stay the same whichever skin
    // is chosen below.
    ApplyFixedSkin(&fixed);
    const QColor fixedFace = ButtonFace(fixed);

    std::vector<QColor> faces;
    // Each of the three chosen skins must give a face colour different from the others, and both
    // plain buttons must show the same one.
    for (const int index : {0, 4, 6}) {
        skin.SetSkinIndex(index);
        EXPECT_EQ(skin.SkinIndex(), index);
        const QColor face = ButtonFace(mainWindowButton);
        EXPECT_EQ(ButtonFace(dialogButton), face) << index;
        EXPECT_EQ(ButtonFace(fixed), fixedFace) << index;
        for (const QColor& earlier : faces)
            EXPECT_NE(face, earlier) << index;
        faces.push_back(face);
    }
    // Index 6 was chosen last, so every unknown index must leave it and its face unchanged.
    for (const int unknown : {-1, 7, 99}) {
        skin.SetSkinIndex(unknown);
        EXPECT_EQ(skin.SkinIndex(), 6);
        EXPECT_EQ(ButtonFace(mainWindowButton), faces.back());
    }
    // The application-wide sheet is cleared so that later tests start without a skin.
    qApp->setStyleSheet({});
}
}  // namespace
