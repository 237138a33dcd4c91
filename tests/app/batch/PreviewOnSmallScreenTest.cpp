// On a screen of 1024x768 (this program's X server), the live preview of a
// running conversion opens where the list's running rows stay in view:
// under the toolbar beside the list, or under the list, made smaller. The
// screen shows the running row as the list draws it. The screenshot is kept
// in <build>/tests/app/batch/artefacts/ (preview-1024x768.png).

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "previewer/Previewer.h"
#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/Screenshots.h"

namespace {

class PreviewOnSmallScreen : public TBatchWindow {
protected:
    // The preview window on show, or null.
    static QWidget* PreviewWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("Previewer") && widget->isVisible())
                return widget;
        return nullptr;
    }
    // A control's place on the screen.
    static QRect OnScreen(const QWidget& control)
    {
        return {control.mapToGlobal(QPoint(0, 0)), control.size()};
    }
};

TEST_F(PreviewOnSmallScreen, TheRunningRowsStayInView)
{
    // As the program does at its start.
    InstallPreviewer();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    Options->bsSkinCheckRadioBox8->SetChecked(true);
    FilesAtOnce(1);
    AddSlowClip("a.avi");
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->btnStartClick();
    ASSERT_TRUE(WaitUntil([this] { return FirstRowMidway() && PreviewWindow(); }));
    HandleEventsFor(300);
    QWidget* preview = PreviewWindow();
    ASSERT_NE(preview, nullptr) << "the run ended before the preview could be seen";

    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    const auto grabScreen = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, 0, 0, screenArea.width(), screenArea.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    QImage screen = grabScreen();
    ASSERT_FALSE(screen.isNull());
    TbsSkinListView& list = *Window->lvFiles;
    const QRect previewFrame = preview->frameGeometry();
    EXPECT_TRUE(screenArea.contains(previewFrame));
    EXPECT_FALSE(previewFrame.intersects(OnScreen(list)));
    EXPECT_FALSE(previewFrame.intersects(OnScreen(*Window->bsSkinToolBar2)));
    EXPECT_GE(preview->width() * preview->height(), 320 * 180) << "too small to be seen";
    // The row as the screen shows it is the row as the list draws it. Its
    // progress may change between the two looks: they are taken again.
    const QRect row = list.visualItemRect(Row(0));
    const QRect rowOnScreen = row.translated(list.viewport()->mapToGlobal(QPoint(0, 0)));
    bool same = false;
    for (int look = 0; look < 10 && !same; ++look) {
        if (look > 0) {
            HandleEventsFor(50);
            screen = grabScreen();
        }
        const QImage drawn =
            list.viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
        same = screen.copy(rowOnScreen) == drawn;
    }
    screen.save(ArtefactsFolder().filePath(QStringLiteral("preview-1024x768.png")));
    EXPECT_TRUE(same) << "the running row is not in view: " << SubItem(0, siProgress).toStdString();
}

}  // namespace
