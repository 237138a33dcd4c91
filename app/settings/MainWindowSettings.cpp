// The settings file, the skin choice and the options dialog.

#include "app/mainwindow/MainWindow.h"

#include <QStringList>

#include "app/options_dialog/OptionsDialog.h"
#include "app/skins/SkinChoice.h"

QString TForm1::OutputFolderText() const
{
    return Video_OutPut_Folder_Edit->Text();
}

bool TForm1::OverwriteOutputFile() const
{
    // Before the options dialog exists its default holds: rename.
    return Form5 ? Form5->OverwriteOutput() : false;
}

void TForm1::Button3Click(QObject* Sender)
{
    ReadSkinSetting(Settings, bsSkinData1);
}

void TForm1::Button4Click(QObject* Sender)
{
    WriteSkinSetting(Settings, bsSkinData1);
}

void TForm1::Button16Click(QObject* Sender)
{
    // Stores the current output path only when that folder exists. Otherwise the stored value
    // stays as it was.
    Settings.WriteExistingFolder(SettingKeys::OutPath, FileOutPutPath);
}

void TForm1::Button17Click(QObject* Sender)
{
    // Reading creates the folder when it is missing, and writes the default back when the stored
    // value is unusable. The edit then shows whichever folder came back.
    FileOutPutPath = Settings.ReadFolder(SettingKeys::OutPath);
    Video_OutPut_Folder_Edit->SetText(FileOutPutPath);
}

void TForm1::N23Click(QObject* Sender)
{
    ChooseSkin(this, Settings, bsSkinData1);
}

void TForm1::bsSkinButton9Click(QObject* Sender)
{
    // Same action as the N23 menu item.
    N23Click(Sender);
}

void TForm1::N24Click(QObject* Sender)
{
    if (Form5)
        Form5->ShowModal();
}

void TForm1::bsSkinButton19Click(QObject* Sender)
{
    N24Click(Sender);
}

void TForm1::Button26Click(QObject* Sender)
{
    N24Click(Sender);
}

void TForm1::QueueSettingsNotices()
{
    // Notices are shown only once the window is shown, and at most one showing is pending at a
    // time. Later notices wait in the list that the pending showing takes whole.
    if (!FShown || FSettingsNoticesQueued)
        return;
    FSettingsNoticesQueued = true;
    // Queued, so the message box opens from the event loop after the current handler returns.
    QMetaObject::invokeMethod(
        this, [this] { ShowSettingsNotices(); }, Qt::QueuedConnection);
}

void TForm1::ShowSettingsNotices()
{
    // Cleared before taking the notices, so a notice that arises from here on queues a new
    // showing.
    FSettingsNoticesQueued = false;
    const QStringList notices = Settings.TakeNotices();
    if (notices.isEmpty())
        return;
    OpenMessageBox(notices.join(QStringLiteral("\n\n")), QStringLiteral("提示"),
                   TMsgDlgType::mtWarning);
}
