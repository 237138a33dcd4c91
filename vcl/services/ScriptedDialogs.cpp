/*
 * Takes the test's part in every dialog: each call is appended to Calls, file, folder and skin
 * dialogs take the next queued answer, and message boxes answer OK after running WhileMessageOpen.
 * A box that does not block stays in FOpenBoxes with its text, follower and closing callback until
 * CloseBox removes it. That happens either from a zero-delay timer on FBoxLoop or from CloseBoxes.
 */
#include "vcl/services/ScriptedDialogs.h"

#include <QTimer>
#include <algorithm>

#include "platform/Exceptions.h"

namespace {
template <class T>
T TakeAnswer(std::deque<T>& answers, const char* dialog)
{
    // Answers are used first in, first out; running out raises rather than returning some default.
    if (answers.empty())
        throw EAssertionFailed(std::string("No scripted answer for the ") + dialog + " dialog");
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
}  // namespace

TScriptedDialogs::TScriptedDialogs()
{
    SetDialogs(this);
}

TScriptedDialogs::~TScriptedDialogs()
{
    // Only when it is still the installed object, so one installed later is not removed.
    if (&Dialogs() == this)
        SetDialogs(nullptr);
}

TOpenFileResult TScriptedDialogs::OpenFile(QWidget*, const TOpenFileRequest& request)
{
    Calls.push_back({TKind::OpenFile, request.Title, request.Filter, TMsgDlgType::mtInformation,
                     request.MultiSelect});
    return TakeAnswer(FOpenFile, "open-file");
}

std::optional<QString> TScriptedDialogs::SelectFolder(QWidget*, const QString& title,
                                                      const QString& initialDir)
{
    Calls.push_back({TKind::SelectFolder, title, initialDir});
    return TakeAnswer(FFolder, "folder");
}

int TScriptedDialogs::MessageBox(QWidget*, TMessageText& text, const QString& caption,
                                 TMsgDlgType type)
{
    const size_t call = Calls.size();
    Calls.push_back({TKind::MessageBox, caption, text.Text(), type});
    const auto following =
        text.Follow([this, call](const QString& shown) { Calls[call].Text = shown; });
    // A copy: the code may set WhileMessageOpen anew.
    if (const auto whileOpen = WhileMessageOpen)
        whileOpen();
    return mrOk;
}

void TScriptedDialogs::ShowMessageBox(QWidget*, std::shared_ptr<TMessageText> text,
                                      const QString& caption, TMsgDlgType type,
                                      std::function<void()> closed)
{
    const size_t call = Calls.size();
    Calls.push_back({TKind::MessageBox, caption, text->Text(), type});
    auto box = std::make_shared<TOpenBox>();
    box->Following.reset(new TMessageText::TFollowing(
        text->Follow([this, call](const QString& shown) { Calls[call].Text = shown; })));
    box->Text = std::move(text);
    box->Closed = std::move(closed);
    FOpenBoxes.push_back(box);
    if (HoldBoxesOpen)
        return;
    // The weak pointer skips a box that CloseBoxes already closed, and FBoxLoop drops the timer
    // when this object goes.
    QTimer::singleShot(0, &FBoxLoop, [this, weak = std::weak_ptr<TOpenBox>(box)] {
        if (const auto whileOpen = WhileMessageOpen)
            whileOpen();
        if (const auto open = weak.lock())
            CloseBox(open);
    });
}

void TScriptedDialogs::CloseBoxes()
{
    while (!FOpenBoxes.empty())
        CloseBox(FOpenBoxes.front());
}

void TScriptedDialogs::CloseBox(const std::shared_ptr<TOpenBox>& box)
{
    const auto open = std::find(FOpenBoxes.begin(), FOpenBoxes.end(), box);
    if (open == FOpenBoxes.end())
        return;
    // box may be FOpenBoxes.front() itself, which the erase destroys; the copy keeps the box alive
    // until the end.
    const std::shared_ptr<TOpenBox> closing = box;
    FOpenBoxes.erase(open);
    // The follower is dropped before Closed runs, so text set from there no longer changes the
    // recorded call.
    closing->Following.reset();
    if (closing->Closed)
        closing->Closed();
}

std::optional<int> TScriptedDialogs::SelectSkin(QWidget*, const QString& title, const QStringList&,
                                                int current)
{
    // Records the preselected index; the skin names are not kept.
    Calls.push_back({TKind::SelectSkin, title, {}, TMsgDlgType::mtInformation, false, current});
    return TakeAnswer(FSkin, "skin");
}

std::vector<TScriptedDialogs::TCall> TScriptedDialogs::Messages() const
{
    std::vector<TCall> result;
    for (const TCall& call : Calls)
        if (call.Kind == TKind::MessageBox)
            result.push_back(call);
    return result;
}
