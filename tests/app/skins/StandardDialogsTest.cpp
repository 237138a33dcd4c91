// Qt's own dialogs speak Chinese with the program, as the application object
// loads Qt's Chinese translation: the open-file and folder dialogs, the
// message box and the skin dialog show no English caption, and their buttons
// read "打开", "确定", "取消". The program's own texts stay as they are.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "vcl/services/QtDialogs.h"

namespace {

// The modal dialog's visible captions and button texts, read once it is up;
// then it is closed.
QStringList TextsOfNextDialog(const std::function<void()>& show)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        // The message box's text, which breaks long paths over lines.
        for (const QTextEdit* text : dialog->findChildren<QTextEdit*>())
            if (text->isVisible())
                texts << text->toPlainText();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                texts << button->text();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->button(QMessageBox::Ok)->click();
        else
            static_cast<QDialog*>(dialog)->reject();
    });
    show();
    return texts;
}

bool HasEnglishWord(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return text.contains(word);
}

TEST(StandardDialogs, SpeakChineseAroundTheProgramsOwnTexts)
{
    TQtDialogs dialogs;
    const QString home = QDir::homePath();
    const struct {
        const char* Name;
        std::function<void()> Show;
        QStringList Buttons;  // among the dialog's texts
    } cases[] = {
        {"open file",
         [&] {
             dialogs.OpenFile(nullptr, {QStringLiteral("打开文件"),
                                        QStringLiteral("音频文件|*.mp3|"), 1, false, home});
         },
         {QStringLiteral("打开(&O)"), QStringLiteral("取消")}},
        {"select folder",
         [&] { dialogs.SelectFolder(nullptr, QStringLiteral("选择目录"), home); },
         {QStringLiteral("取消")}},
        {"message box",
         [&] {
             dialogs.MessageBox(nullptr, QStringLiteral("请先选中您需要重命名的项目！"),
                                QStringLiteral("提示"), TMsgDlgType::mtInformation);
         },
         {QStringLiteral("确定"), QStringLiteral("请先选中您需要重命名的项目！")}},
        {"select skin",
         [&] {
             dialogs.SelectSkin(nullptr, QStringLiteral("选择皮肤"), {QStringLiteral("土星战甲")},
                                0);
         },
         {QStringLiteral("确定"), QStringLiteral("取消")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList texts = TextsOfNextDialog(c.Show);
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& button : c.Buttons)
            EXPECT_TRUE(texts.contains(button)) << texts.join(" | ").toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(HasEnglishWord(text)) << text.toStdString();
    }
}

}  // namespace
