// Dialog filters in the class library's syntax, and the scripted dialogs.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "vcl/DialogFilter.h"
#include "vcl/ScriptedDialogs.h"

namespace {
// Each case pairs a filter in the class library's "description|patterns|" syntax with the Qt name
// filters expected from it. The description is kept as written. The patterns are split at ";",
// blanks and empty parts are dropped, and the rest is appended in parentheses, separated by single
// spaces. So "JPEG Image File " keeps its trailing blank and then gains " (*.jpg *.jpeg)", which
// gives the double space. A description with no pattern after it yields no filter.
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
    // The filter text is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(QtNameFilters(c.Filter), c.Expected) << c.Filter.toStdString();
}

// Constructing TScriptedDialogs makes it the object that Dialogs() returns. Each dialog call below
// takes the answer scripted for its kind, and every call is recorded.
TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryCall)
{
    TScriptedDialogs scripted;
    EXPECT_EQ(&Dialogs(), &scripted);
    // Answers are scripted before any dialog is opened: two files accepted, a cancelled folder
    // choice, and skin index 4.
    scripted.AnswerOpenFile({true, {"/a.avi", "/b.avi"}});
    scripted.AnswerSelectFolder(std::nullopt);
    scripted.AnswerSelectSkin(4);

    const TOpenFileResult files =
        Dialogs().OpenFile(nullptr, {"打开文件", "AVI|*.avi|", 1, true, {}});
    EXPECT_TRUE(files.Accepted);
    EXPECT_EQ(files.Files, QStringList({"/a.avi", "/b.avi"}));
    EXPECT_EQ(Dialogs().SelectFolder(nullptr, "选择目录", "/"), std::nullopt);
    EXPECT_EQ(Dialogs().SelectSkin(nullptr, "Select skin", {}, 1), 4);
    // No answer was scripted for the message box, yet it returns mrOk and still counts among the
    // recorded calls.
    EXPECT_EQ(Dialogs().MessageBox(nullptr, "text", "提示", TMsgDlgType::mtInformation), mrOk);

    // Calls keeps one entry per dialog in call order (open file, folder, skin, message), so index
    // 2 is the skin call made with Current 1.
    ASSERT_EQ(scripted.Calls.size(), 4u);
    EXPECT_EQ(scripted.Calls[0].Title, "打开文件");
    EXPECT_TRUE(scripted.Calls[0].MultiSelect);
    EXPECT_EQ(scripted.Calls[1].Title, "选择目录");
    EXPECT_EQ(scripted.Calls[2].Current, 1);
    EXPECT_EQ(scripted.Messages().size(), 1u);

    // A dialog nobody expected is an error of the test, not a silent cancel.
    EXPECT_THROW(Dialogs().SelectFolder(nullptr, "选择输出目录", "/"), EAssertionFailed);
}

// The inner scope ends the scripted object's lifetime, and Dialogs() must then return the same
// object it returned before.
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
