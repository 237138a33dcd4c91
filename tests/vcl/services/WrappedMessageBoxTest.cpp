// The Qt message box on a real screen: a name of 255 bytes and a folder of
// 4,243 bytes break over lines, the box stays on the screen and every byte
// of the text can be read, scrolling where it is taller than the box may
// be; a text that grows while the box is open is followed. The box that
// does not block shows at once, leaves its window usable and reports its
// closing. Screenshots go to the program's artefacts/ folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/app/support/Screenshots.h"
#include "vcl/services/QtDialogs.h"
#include "vcl/services/WrappedMessageBox.h"

namespace {

// Acts on the message box once it is up and has been laid out.
void WhenBoxShows(const std::function<void(TWrappedMessageBox&)>& act)
{
    QTimer::singleShot(200, [act] {
        auto* box = qobject_cast<TWrappedMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        box->accept();
    });
}

// A path of about the length given, in folders of at most 200 bytes.
QString LongFolder(int bytes)
{
    QString path;
    for (int part = 0; path.size() < bytes; ++part)
        path += QLatin1Char('/') + QString(std::min(200, bytes - static_cast<int>(path.size()) - 1),
                                           QLatin1Char('a' + part % 26));
    return path;
}

// The box as it stands: on its screen, its text whole, no line wider than
// the text's view, and the text either seen whole or scrollable.
void ExpectReadable(TWrappedMessageBox& box, const QString& text)
{
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box.frameGeometry()))
        << box.frameGeometry().width() << "x" << box.frameGeometry().height();
    QTextEdit& view = *box.TextView();
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_LE(view.document()->idealWidth(), view.viewport()->width());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    const QScrollBar& down = *view.verticalScrollBar();
    if (view.document()->size().height() > view.viewport()->height()) {
        EXPECT_TRUE(down.isVisible());
        EXPECT_GT(down.maximum(), 0);
    } else {
        EXPECT_EQ(down.maximum(), 0);
    }
}

TEST(WrappedMessageBox, LongNamesAndFoldersBreakOverLinesWithinTheScreen)
{
    const QString name255 = QString(251, QLatin1Char('n')) + QStringLiteral(".avi");
    const QString chinese255 = QString(83, QChar(0x89c6)) + QStringLiteral("视.avi");
    ASSERT_EQ(name255.toUtf8().size(), 255);
    ASSERT_EQ(chinese255.toUtf8().size(), 256);
    const QString folder = LongFolder(4243);
    ASSERT_EQ(folder.toUtf8().size(), 4243);
    const struct {
        const char* Shot;
        QString Text;
    } cases[] = {
        {"box-name-255.png", QStringLiteral("以下文件没有添加：\n\n/home/user/") + name255 +
                                 QStringLiteral("\n文件名或路径过长（File name too long）")},
        {"box-chinese-name.png", QStringLiteral("以下文件转换失败：\n\n/home/user/") + chinese255 +
                                     QStringLiteral("\n磁盘空间不足（No space left on device）")},
        {"box-folder-4243.png", QStringLiteral("以下文件没有添加：\n\n") + folder +
                                    QStringLiteral("/clip.avi\n") +
                                    QStringLiteral("文件名或路径过长（File name too long）\n\n") +
                                    folder + QStringLiteral("/clip2.avi\n添加已中止")},
        {"box-short.png", QStringLiteral("最多只能添加501个文件！")},
    };
    TQtDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shot);
        WhenBoxShows([&](TWrappedMessageBox& box) {
            ExpectReadable(box, c.Text);
            EXPECT_FALSE(Screenshot(box, QString::fromLatin1(c.Shot)).isNull());
        });
        EXPECT_EQ(
            dialogs.MessageBox(nullptr, c.Text, QStringLiteral("提示"), TMsgDlgType::mtWarning),
            mrOk);
    }
}

TEST(WrappedMessageBox, FollowsATextThatGrowsWhileItIsOpen)
{
    TMessageText text(QStringLiteral("以下文件转换失败：\n\n/a.avi\n失败"));
    QString longer = text.Text();
    for (int file = 0; file < 40; ++file)
        longer +=
            QStringLiteral("\n\n/home/user%1/clip%2.avi\n失败").arg(LongFolder(300)).arg(file);
    TQtDialogs dialogs;
    WhenBoxShows([&](TWrappedMessageBox& box) {
        const QSize small = box.size();
        text.SetText(longer);
        QApplication::processEvents();
        EXPECT_GT(box.height(), small.height());
        ExpectReadable(box, longer);
        EXPECT_FALSE(Screenshot(box, QStringLiteral("box-grown.png")).isNull());
    });
    dialogs.MessageBox(nullptr, text, QStringLiteral("Morvik"), TMsgDlgType::mtWarning);
    // Closed: a later change reaches no box.
    text.SetText(QStringLiteral("after"));
}

TEST(WrappedMessageBox, ABoxThatDoesNotBlockFollowsItsTextUntilItsUserClosesIt)
{
    QWidget window;
    window.show();
    auto text =
        std::make_shared<TMessageText>(QStringLiteral("以下文件转换失败：\n\n/a.avi\n失败"));
    int closed = 0;
    TQtDialogs dialogs;
    dialogs.ShowMessageBox(&window, text, QStringLiteral("Morvik"), TMsgDlgType::mtWarning,
                           [&closed] { ++closed; });
    // Shown, and the call is back: nothing waits for the box.
    auto* box = window.findChild<TWrappedMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString more = text->Text() + QStringLiteral("\n\n/b.avi\n失败");
    text->SetText(more);
    EXPECT_EQ(box->TextView()->toPlainText(), more);
    QPointer<TWrappedMessageBox> open(box);
    box->accept();
    EXPECT_EQ(closed, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    // The box that went no longer follows the text.
    text->SetText(QStringLiteral("after"));
    EXPECT_EQ(closed, 1);
}

TEST(WrappedMessageBox, TheTextFitsTheSmallAndTheLargeScreen)
{
    for (const QRect& screen : {QRect(0, 0, 1024, 740), QRect(0, 0, 1920, 1050)}) {
        const QSize limits = TWrappedMessageBox::TextLimits(screen);
        // The icon, margins and a scroll bar beside the text; the button below.
        EXPECT_LE(limits.width() + 150, screen.width());
        EXPECT_LE(limits.height() + 150, screen.height());
        EXPECT_GE(limits.width(), 400);
    }
}

}  // namespace
