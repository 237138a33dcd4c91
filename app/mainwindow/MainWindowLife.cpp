// Creating and closing the main window, the toolbar and menu forwarders, the
// log and the command groups.

#include "app/mainwindow/MainWindow.h"

#include <vector>

#include "previewer/Previewer.h"
#include "vcl/core/Application.h"
#include "vcl/core/Utf8Text.h"

void TForm1::FormCreate(QObject* Sender)
{
    Button15Click(this);
    Button17Click(this);
    Button21Click(this);
    Button3Click(this);
    Button2Click(this);
    // The preview draws into Panel6; no other screen is ever chosen.
    cboScreens->Items().Clear();
    cboScreens->Items().Add(QStringLiteral("Panel6"));
    cboScreens->SetItemIndex(0);
    // The developers' save-picture dialog is not built: snapshots name their
    // files themselves.
    bsSkinSlider1_down_UP = QStringLiteral("UP");
    // Live preview windows keep the toolbar with its Stop button and the list
    // with the running rows in view.
    SetPreviewAnchor(this, {bsSkinToolBar2, lvFiles});
}

void TForm1::showEvent(QShowEvent* AEvent)
{
    TForm::showEvent(AEvent);
    if (FShown)
        return;
    FShown = true;
    QueueSettingsNotices();
}

void TForm1::FormCloseQuery(QObject* Sender, bool& CanClose)
{
    // An add under way ends at the file it is at, without a message; a
    // Start still making its tasks ends with them.
    if (FAdding)
        FAddStop = TAddStop::asClosing;
    if (FStarting) {
        FStarting.reset();
        DURUR.ClearTasks();
    }
    // A Stop under way ends its wait for the workers here, and the player's
    // calls under way end; no later step follows them. After the Start
    // above has gone: the waits run what the workers queued for it.
    FBatchStop.Finish();
    FPreviewCalls.Finish();
    FFPlayer.SetOnPosition(nullptr);
    FFPlayer.SetOnState(nullptr);
    FFPlayer.SetOnHook(nullptr);
    DURUR.SetOnCustomHook(nullptr);
    DURUR.SetOnProgress(nullptr);
    DURUR.SetOnTerminate(nullptr);
    // Notifications already handed over are dropped, not handled while Stop
    // waits or after it: closing runs no after-done action.
    FTerminationReceiver.reset();
    FBatchStop.Forget();
    FFailureBox.Forget();
    FRunEnded = false;
    DURUR.Stop(true);
    FFLogger.SetOnLog(nullptr);
    CanClose = true;
}

void TForm1::bsSkinButton2Click(QObject* Sender)
{
    btnStart->Click();
}

void TForm1::bsSkinButton10Click(QObject* Sender)
{
    btnStop->Click();
}

void TForm1::bsSkinButton11Click(QObject* Sender)
{
    btnPause->Click();
    bsSkinButton11->setVisible(false);
    bsSkinButton12->setVisible(true);
}

void TForm1::bsSkinButton12Click(QObject* Sender)
{
    btnResume->Click();
    bsSkinButton11->setVisible(true);
    bsSkinButton12->setVisible(false);
}

void TForm1::N21Click(QObject* Sender)
{
    Button12Click(this);
}

void TForm1::N2222Click(QObject* Sender)
{
    Button8Click(this);
}

void TForm1::N3331Click(QObject* Sender)
{
    Button12Click(this);
}

void TForm1::N4Click(QObject* Sender)
{
    Close();
}

void TForm1::FFLoggerLog(const void* Sender, uint32_t AThreadID, TLogLevel ALogLevel,
                         const std::string& ALogMsg)
{
    Log(QStringLiteral("#%1.%2: %3")
            .arg(AThreadID)
            .arg(static_cast<int>(ALogLevel))
            .arg(Utf8Text(ALogMsg)));
}

void TForm1::Log(const QString& ALine)
{
    mmoLog->Lines().Add(ALine);
}

void TForm1::ShowMessage(const QString& AText, const QString& ACaption)
{
    OpenMessageBox(AText, ACaption, TMsgDlgType::mtInformation);
}

int TForm1::OpenMessageBox(TMessageText& AText, const QString& ACaption, TMsgDlgType AType)
{
    ++FBoxesOpen;
    struct TClosed {
        TForm1& Form;
        ~TClosed()
        {
            if (--Form.FBoxesOpen == 0)
                Form.QueueShowWhatWaits();
        }
    } closed{*this};
    return Dialogs().MessageBox(this, AText, ACaption, AType);
}

int TForm1::OpenMessageBox(const QString& AText, const QString& ACaption, TMsgDlgType AType)
{
    TMessageText text(AText);
    return OpenMessageBox(text, ACaption, AType);
}

TForm1::TGroupMembers TForm1::GroupMembers(TCommandGroup AGroup) const
{
    switch (AGroup) {
    case TCommandGroup::cgAdd:
        return {{btnAdd, bsSkinMenuSpeedButton1}, {Item111, Item121, N21, N11111, N2222, N3331}};
    case TCommandGroup::cgRemove:
        return {{btnRemove, bsSkinButton7}, {N13}};
    case TCommandGroup::cgMove:
        return {{bsSkinButton3, bsSkinButton4}, {N111, N2221}};
    case TCommandGroup::cgRename:
        return {{bsSkinButton21}, {N26}};
    case TCommandGroup::cgClear:
        return {{btnClear, bsSkinButton8}, {N14}};
    case TCommandGroup::cgStart:
        return {{btnStart, bsSkinButton2}, {N7}};
    case TCommandGroup::cgStop:
        return {{btnStop, bsSkinButton10}, {N8}};
    case TCommandGroup::cgPause:
        return {{btnPause, bsSkinButton11}, {N10}};
    case TCommandGroup::cgResume:
        return {{btnResume, bsSkinButton12}, {N11}};
    }
    return {};
}

void TForm1::EnableGroup(TCommandGroup AGroup, bool AEnabled)
{
    const TGroupMembers group = GroupMembers(AGroup);
    for (QWidget* button : group.Buttons)
        button->setEnabled(AEnabled);
    for (TMenuItem* item : group.Items)
        item->SetEnabled(AEnabled);
}

TForm1::TCommandStates TForm1::CommandStates(std::initializer_list<TCommandGroup> AGroups) const
{
    TCommandStates states;
    for (TCommandGroup group : AGroups) {
        const TGroupMembers members = GroupMembers(group);
        for (QWidget* button : members.Buttons)
            // Its own state, whatever its parents' is.
            states.Buttons.emplace_back(button, !button->testAttribute(Qt::WA_ForceDisabled));
        for (TMenuItem* item : members.Items)
            states.Items.emplace_back(item, item->Enabled());
    }
    return states;
}

void TForm1::RestoreCommandStates(const TCommandStates& AStates)
{
    for (const auto& [button, enabled] : AStates.Buttons)
        button->setEnabled(enabled);
    for (const auto& [item, enabled] : AStates.Items)
        item->SetEnabled(enabled);
}
