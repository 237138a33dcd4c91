// On a real X server the window draws its Chinese captions with real glyphs,
// not empty boxes. The screenshots are kept in
// <build>/tests/app/mainwindow/artefacts/ (main-window.png, about-box.png).

#include <QGuiApplication>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTextLayout>

#include "app/about/AboutBox.h"
#include "tests/app/support/Screenshots.h"
#include "tests/app/support/WindowFixture.h"

namespace {

// Characters the fonts in use cannot draw (shown as boxes).
QString MissingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int drawn = 0;
    bool missing = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) {
            missing = missing || glyph == 0;
            ++drawn;
        }
    }
    return missing || drawn == 0 ? text : QString();
}

bool HasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// Checks every Chinese text of the window's labels, buttons, tabs and menus;
// returns how many were checked and lists those drawn as boxes.
int CheckCaptions(const QWidget& window, QStringList& missing)
{
    int checked = 0;
    const auto check = [&](const QString& text, const QFont& font) {
        if (!HasChinese(text))
            return;
        ++checked;
        const QString bad = MissingGlyphs(text, font);
        if (!bad.isEmpty())
            missing << bad;
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        check(label->text(), label->font());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button->text(), button->font());
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            check(tabs->tabText(i), tabs->font());
    for (const QMenuBar* menuBar : window.findChildren<QMenuBar*>())
        for (const QAction* action : menuBar->actions()) {
            check(action->text(), menuBar->font());
            if (action->menu())
                for (const QAction* item : action->menu()->actions())
                    check(item->text(), action->menu()->font());
        }
    check(window.windowTitle(), QGuiApplication::font());
    return checked;
}

}  // namespace

TEST_F(TWindowTest, ChineseCaptionsAreDrawnWithRealGlyphs)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QTest::qWait(200);

    // The check sees a box: no font has a glyph for an unassigned character.
    EXPECT_FALSE(MissingGlyphs(QStringLiteral("开始\u0378"), Window->font()).isEmpty());

    QStringList missing;
    EXPECT_GT(CheckCaptions(*Window, missing), 40);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

    const QImage image = Screenshot(*Window, "main-window.png");
    ASSERT_FALSE(image.isNull());

    // The toolbar caption "选项" left white text under its picture.
    const QRect button = PlaceInScreenshot(*Window->bsSkinButton19);
    int lit = 0;
    for (int y = button.bottom() - 16; y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            lit += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(lit, 10);
}

TEST_F(TWindowTest, AboutBoxDrawsItsCaptionsWithRealGlyphs)
{
    TForm2 about;
    about.Loaded();
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::qWait(100);
    QStringList missing;
    EXPECT_EQ(CheckCaptions(about, missing), 6);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_FALSE(Screenshot(about, "about-box.png").isNull());
}
