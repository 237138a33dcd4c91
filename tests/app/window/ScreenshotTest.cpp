// On a real X server the window draws its Chinese captions with real glyphs,
// not empty boxes. The screenshot is kept as
// <build>/tests/app/window/artefacts/main-window.png.

#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextLayout>

#include "tests/app/window/WindowFixture.h"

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

}  // namespace

TEST_F(TWindowTest, ChineseCaptionsAreDrawnWithRealGlyphs)
{
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QTest::qWait(200);

    // Every caption, hint-less button text, tab, label and menu text.
    QStringList missing;
    int checked = 0;
    const auto check = [&](const QString& text, const QFont& font) {
        if (!HasChinese(text))
            return;
        ++checked;
        const QString bad = MissingGlyphs(text, font);
        if (!bad.isEmpty())
            missing << bad;
    };
    for (const QLabel* label : Form->findChildren<QLabel*>())
        check(label->text(), label->font());
    for (const QAbstractButton* button : Form->findChildren<QAbstractButton*>())
        check(button->text(), button->font());
    for (const QTabBar* tabs : Form->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            check(tabs->tabText(i), tabs->font());
    const QMenuBar* menuBar = Form->bsSkinMainMenu1->MenuBar();
    for (const QAction* action : menuBar->actions()) {
        check(action->text(), menuBar->font());
        if (action->menu())
            for (const QAction* item : action->menu()->actions())
                check(item->text(), action->menu()->font());
    }
    check(Form->windowTitle(), QGuiApplication::font());
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

    // What the screen shows, kept for a person to look at.
    const QRect frame = Form->frameGeometry();
    const QPixmap shot =
        Form->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    ASSERT_FALSE(shot.isNull());
    const QDir artefacts(QString::fromLocal8Bit(qgetenv("MORVIK_TEST_BIN")) + "/artefacts");
    ASSERT_TRUE(artefacts.mkpath("."));
    ASSERT_TRUE(shot.save(artefacts.filePath("main-window.png")));

    // The toolbar caption "选项" left white text under its picture.
    const QImage image = shot.toImage();
    const QRect button(Form->bsSkinButton19->mapToGlobal(QPoint(0, 0)) - frame.topLeft(),
                       Form->bsSkinButton19->size());
    int lit = 0;
    for (int y = button.bottom() - 16; y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            lit += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(lit, 10);
}
