// Dialog filters in the class library's syntax, and the scripted dialogs.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "vcl/services/DialogFilter.h"
#include "vcl/services/ScriptedDialogs.h"

namespace {
// Each "description|patterns|" pair becomes "description (patterns)". The description is kept
// whole even when it already shows patterns, semicolons become blanks, and empty patterns are
// dropped. A description with no patterns after it, or an empty filter, gives no entry.
TEST(DialogFilter, ClassLibraryFiltersBecomeQtNameFilters)
{
    const struct {
        QString Filter;
        QStringList Expected;
    } cases[] = {
        {"所有文件格式 (*.*)|*.*|", {"所有文件格式 (*.*) (*.*)"}},
        {"AVI文件 (*.avi)|*.avi|MP3音频格式 (*.mp3)|*.mp3|",
         {"AVI文件 (*.avi) (*.avi)", "MP3音频格式 (*.mp3) (*.mp3)"}},
        // Blanks around patterns, and an empty pattern from a trailing ";".
        {"AIFF音频编码格式(*.aif; *.aiff)|*.aif; *.aiff|",
         {"AIFF音频编码格式(*.aif; *.aiff) (*.aif *.aiff)"}},
        {"支持的|*.AVI;*.SWF;*.FLAC;|", {"支持的 (*.AVI *.SWF *.FLAC)"}},
        // Without the closing "|" the last pair still counts.
        {"Bitmaps (*.bmp)|*.bmp|JPEG Image File |*.jpg;*.jpeg",
         {"Bitmaps (*.bmp) (*.bmp)", "JPEG Image File  (*.jpg *.jpeg)"}},
        {"", {}},
        {"text only|", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtNameFilters(c.Filter), c.Expected) << c.Filter.toStdString();
}

// Creating a TScriptedDialogs makes Dialogs() return it. Answers are queued per kind of dialog and
// handed out in the order they were given.
TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryCall)
{
    TScriptedDialogs scripted;
    EXPECT_EQ(&Dialogs(), &scripted);
    scripted.AnswerOpenFile({true, {"/a.avi", "/b.avi"}});
    scripted.AnswerSelectFolder(std::nullopt);
    scripted.AnswerSelectSkin(4);

    // The fields are title, filter, filter index, multi-select and start folder;
    // Calls[0].MultiSelect below reads back the fourth.
    const TOpenFileResult files =
        Dialogs().OpenFile(nullptr, {"打开文件", "AVI|*.avi|", 1, true, {}});
    EXPECT_TRUE(files.Accepted);
    EXPECT_EQ(files.Files, QStringList({"/a.avi", "/b.avi"}));
    EXPECT_EQ(Dialogs().SelectFolder(nullptr, "选择目录", "/"), std::nullopt);
    EXPECT_EQ(Dialogs().SelectSkin(nullptr, "Select skin", {}, 1), 4);
    // No answer was queued for the message box, yet it returns mrOk, so message boxes need none.
    EXPECT_EQ(Dialogs().MessageBox(nullptr, "text", "提示", TMsgDlgType::mtInformation), mrOk);

    // All four calls are recorded, the message box among them. Calls[2].Current is the last
    // argument given to SelectSkin.
    ASSERT_EQ(scripted.Calls.size(), 4u);
    EXPECT_EQ(scripted.Calls[0].Title, "打开文件");
    EXPECT_TRUE(scripted.Calls[0].MultiSelect);
    EXPECT_EQ(scripted.Calls[1].Title, "选择目录");
    EXPECT_EQ(scripted.Calls[2].Current, 1);
    // Messages() holds only the message boxes, here the one call above.
    EXPECT_EQ(scripted.Messages().size(), 1u);

    // A dialog nobody expected is an error of the test, not a silent cancel.
    EXPECT_THROW(Dialogs().SelectFolder(nullptr, "选择输出目录", "/"), EAssertionFailed);
}

// WhileMessageOpen runs while the scripted box counts as open, so the record holds the text as the
// box was closed.
TEST(ScriptedDialogs, AMessageBoxRecordsTheLastTextItShowedWhileOpen)
{
    TScriptedDialogs scripted;
    TMessageText text(QStringLiteral("one"));
    scripted.WhileMessageOpen = [&] { text.SetText(QStringLiteral("one, two")); };
    EXPECT_EQ(Dialogs().MessageBox(nullptr, text, "Morvik", TMsgDlgType::mtWarning), mrOk);
    // Closed: the record keeps what the box showed.
    text.SetText(QStringLiteral("after"));
    ASSERT_EQ(scripted.Messages().size(), 1u);
    EXPECT_EQ(scripted.Messages()[0].Text, "one, two");
}

// The destructor gives Dialogs() back whatever it returned before the scripted dialogs were
// created.
TEST(ScriptedDialogs, RemovesItselfWhenDestroyed)
{
    IDialogs* before = &Dialogs();
    {
        TScriptedDialogs scripted;
        EXPECT_NE(&Dialogs(), before);
    }
    EXPECT_EQ(&Dialogs(), before);
}
}  // namespace

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "vcl/services/QtDialogs.h"

namespace {
// Acts on the modal dialog once it is up.
void WhenDialogShows(const std::function<void(QDialog&)>& act)
{
    // The timer is set before the blocking call and fires inside the modal dialog's own event
    // loop, which is how the test reaches a dialog that has not returned yet.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST(QtDialogs, OpenFileOffersTheFiltersWithTheFirstSelected)
{
    QTemporaryDir dir;
    // The file name is upper case while the filter pattern is "*.avi", so it only shows if
    // matching ignores case.
    QFile(dir.filePath("CLIP.AVI")).open(QIODevice::WriteOnly);
    TQtDialogs dialogs;
    // Filter index 1 selects the first pair, the "所有文件格式" one, as the check below shows.
    const TOpenFileRequest request{"打开文件", "所有文件格式 (*.*)|*.*|AVI文件 (*.avi)|*.avi|", 1,
                                   false, dir.path()};
    WhenDialogShows([&](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        EXPECT_EQ(files.windowTitle(), "打开文件");
        EXPECT_EQ(files.nameFilters(), QtNameFilters(request.Filter));
        EXPECT_TRUE(files.selectedNameFilter().startsWith("所有文件格式"));
        // Patterns match without case, as on the system the filters were written for.
        EXPECT_FALSE(files.filter().testFlag(QDir::CaseSensitive));
        files.selectFile(dir.filePath("CLIP.AVI"));
        shown.accept();
    });
    const TOpenFileResult picked = dialogs.OpenFile(nullptr, request);
    EXPECT_TRUE(picked.Accepted);
    EXPECT_EQ(picked.Files, QStringList{dir.filePath("CLIP.AVI")});

    // A rejected dialog gives Accepted false.
    WhenDialogShows([](QDialog& shown) { shown.reject(); });
    EXPECT_FALSE(dialogs.OpenFile(nullptr, request).Accepted);
}

TEST(QtDialogs, SelectSkinPreselectsTheCurrentSkin)
{
    TQtDialogs dialogs;
    const QStringList names{"土星战甲", "宇宙战甲", "星河战甲"};
    WhenDialogShows([](QDialog& shown) {
        auto* list = shown.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        // Current 1 preselects row 1, the second name; the result returned is the row chosen when
        // accepted, and nullopt when rejected.
        EXPECT_EQ(list->currentRow(), 1);
        list->setCurrentRow(2);
        shown.accept();
    });
    EXPECT_EQ(dialogs.SelectSkin(nullptr, "Select skin", names, 1), 2);
    WhenDialogShows([](QDialog& shown) { shown.reject(); });
    EXPECT_EQ(dialogs.SelectSkin(nullptr, "Select skin", names, 1), std::nullopt);
}
}  // namespace
