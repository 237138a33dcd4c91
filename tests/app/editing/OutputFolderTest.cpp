// Browsing for the output folder: an existing folder chosen with OK goes into
// the folder field, the folder Start uses and option.ini; a cancel or a
// folder that does not exist changes nothing.

#include <QDir>

#include "tests/app/editing/EditWindow.h"
#include "vcl/files/IniFile.h"

namespace {

class OutputFolder : public TEditWindowTest {
protected:
    QString StoredOutPath() const
    {
        return TIniFile(TSettings::FileName())
            .ReadValue(QStringLiteral("OutPath"), QStringLiteral("OutPath"))
            .value_or(QString());
    }

    // The folder as the field, Start's folder and option.ini hold it.
    QStringList Held() const
    {
        return {Window->Video_OutPut_Folder_Edit->Text(), Window->FileOutPutPath, StoredOutPath()};
    }

    void Browse(std::optional<QString> answer)
    {
        Dialogs.AnswerSelectFolder(std::move(answer));
        Window->bsSkinButton5->Click();
    }
};

TEST_F(OutputFolder, AnExistingFolderChosenWithOkIsUsedAndStored)
{
    const QString chosen = Folder.path() + QStringLiteral("/其他 输出");
    ASSERT_TRUE(QDir().mkpath(chosen));
    Browse(chosen);
    EXPECT_EQ(Held(), QStringList(3, chosen));
    ASSERT_FALSE(Dialogs.Calls.empty());
    EXPECT_EQ(Dialogs.Calls.back().Kind, TScriptedDialogs::TKind::SelectFolder);
    EXPECT_EQ(Dialogs.Calls.back().Title, QStringLiteral("选择输出目录"));

    // A rename names its output in the new folder.
    AddRow(Mp3Entry, "/in/clip.avi");
    Row(0)->SetSelected(true);
    Window->lvFilesDblClick();
    Window->edt->SetText(QStringLiteral("foo"));
    Window->edtExit();
    EXPECT_EQ(Window->OptionSlots.OO1(0).FileName, ToUtf8(chosen) + "/foo.mp3");

    // A later cancel, or a folder that is gone, keeps it.
    Browse(std::nullopt);
    EXPECT_EQ(Held(), QStringList(3, chosen));
    Browse(Folder.path() + QStringLiteral("/missing"));
    EXPECT_EQ(Held(), QStringList(3, chosen));
    EXPECT_FALSE(QDir(Folder.path() + QStringLiteral("/missing")).exists());
}

}  // namespace
