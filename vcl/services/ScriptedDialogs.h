#pragma once
// Dialogs whose answers a test scripts in advance; every call is recorded.
// A file, folder or skin dialog without a scripted answer raises
// EAssertionFailed; a message box needs no script and answers OK, after
// running WhileMessageOpen, if set, as the loop of a real box runs the
// program's queued work. A box that does not block opens as the message
// boxes are recorded and stays open: unless HoldBoxesOpen, it runs
// WhileMessageOpen from the event loop and then closes; else it closes on
// CloseBoxes. The recorded text of a box is the last it showed.

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/services/Dialogs.h"

class TScriptedDialogs : public IDialogs {
public:
    enum class TKind { OpenFile, SelectFolder, MessageBox, SelectSkin };
    struct TCall {
        TKind Kind;
        QString Title;  // title or caption
        QString Text;   // message text, filter or the initial folder
        TMsgDlgType Type = TMsgDlgType::mtInformation;
        bool MultiSelect = false;
        int Current = -1;  // preselected skin
    };

    // Installs itself as the dialogs in use and removes itself when destroyed.
    TScriptedDialogs();
    ~TScriptedDialogs() override;

    void AnswerOpenFile(TOpenFileResult answer) { FOpenFile.push_back(std::move(answer)); }
    void AnswerSelectFolder(std::optional<QString> answer) { FFolder.push_back(std::move(answer)); }
    void AnswerSelectSkin(std::optional<int> answer) { FSkin.push_back(answer); }

    TOpenFileResult OpenFile(QWidget* parent, const TOpenFileRequest& request) override;
    std::optional<QString> SelectFolder(QWidget* parent, const QString& title,
                                        const QString& initialDir) override;
    using IDialogs::MessageBox;
    int MessageBox(QWidget* parent, TMessageText& text, const QString& caption,
                   TMsgDlgType type) override;
    void ShowMessageBox(QWidget* parent, std::shared_ptr<TMessageText> text, const QString& caption,
                        TMsgDlgType type, std::function<void()> closed) override;
    std::optional<int> SelectSkin(QWidget* parent, const QString& title,
                                  const QStringList& skinNames, int current) override;

    std::vector<TCall> Calls;
    // Message boxes only.
    std::vector<TCall> Messages() const;
    // Runs while a message box is open.
    std::function<void()> WhileMessageOpen;
    // Boxes that do not block stay open until CloseBoxes.
    bool HoldBoxesOpen = false;
    // Those open now, and closing them as their user would.
    size_t OpenBoxes() const { return FOpenBoxes.size(); }
    void CloseBoxes();

private:
    struct TOpenBox {
        std::shared_ptr<TMessageText> Text;
        std::unique_ptr<TMessageText::TFollowing> Following;
        std::function<void()> Closed;
    };
    void CloseBox(const std::shared_ptr<TOpenBox>& box);
    std::vector<std::shared_ptr<TOpenBox>> FOpenBoxes;
    // What the event loop runs for the boxes ends with this object.
    QObject FBoxLoop;
    std::deque<TOpenFileResult> FOpenFile;
    std::deque<std::optional<QString>> FFolder;
    std::deque<std::optional<int>> FSkin;
};
