#pragma once
// Every dialog the forms show goes through this interface, so that tests can
// script the answers. The program uses the Qt form (QtDialogs.h); tests install
// a TScriptedDialogs.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

struct TOpenFileRequest {
    QString Title;
    // Filter in the class library's syntax: "text|*.a;*.b|text|*.c|".
    QString Filter;
    // 1-based, as in the class library.
    int FilterIndex = 1;
    bool MultiSelect = false;
    QString InitialDir;
};

struct TOpenFileResult {
    bool Accepted = false;
    QStringList Files;  // full paths, in the order the dialog reports them
};

// The text of a message box, which may change while the box is open: the
// open box follows each change.
class TMessageText {
public:
    explicit TMessageText(QString text = {}) : FText(std::move(text)) {}
    TMessageText(const TMessageText&) = delete;
    TMessageText& operator=(const TMessageText&) = delete;

    const QString& Text() const { return FText; }
    void SetText(QString text)
    {
        FText = std::move(text);
        if (FFollower)
            FFollower(FText);
    }
    // The open box that shows the text follows its changes for as long as
    // the result lives.
    class TFollowing {
    public:
        explicit TFollowing(TMessageText& text) : FText(text) {}
        TFollowing(const TFollowing&) = delete;
        TFollowing& operator=(const TFollowing&) = delete;
        ~TFollowing() { FText.FFollower = nullptr; }

    private:
        TMessageText& FText;
    };
    [[nodiscard]] TFollowing Follow(std::function<void(const QString&)> follower)
    {
        FFollower = std::move(follower);
        return TFollowing(*this);
    }

private:
    QString FText;
    std::function<void(const QString&)> FFollower;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual TOpenFileResult OpenFile(QWidget* parent, const TOpenFileRequest& request) = 0;
    // The chosen folder, or nullopt when cancelled.
    virtual std::optional<QString> SelectFolder(QWidget* parent, const QString& title,
                                                const QString& initialDir) = 0;
    // A message box with one OK button, showing the text as it changes
    // until the box is closed; returns the modal result.
    virtual int MessageBox(QWidget* parent, TMessageText& text, const QString& caption,
                           TMsgDlgType type) = 0;
    // The same with a text that does not change.
    int MessageBox(QWidget* parent, const QString& text, const QString& caption, TMsgDlgType type)
    {
        TMessageText fixed(text);
        return MessageBox(parent, fixed, caption, type);
    }
    // The same box without blocking its parent: shown at once, it keeps the
    // text alive and follows it until it is closed, then runs closed. A box
    // destroyed with its parent runs nothing.
    virtual void ShowMessageBox(QWidget* parent, std::shared_ptr<TMessageText> text,
                                const QString& caption, TMsgDlgType type,
                                std::function<void()> closed) = 0;
    // The chosen skin index, or nullopt when cancelled.
    virtual std::optional<int> SelectSkin(QWidget* parent, const QString& title,
                                          const QStringList& skinNames, int current) = 0;
};

// The dialogs in use: the Qt form unless SetDialogs installed another.
IDialogs& Dialogs();
// Installs dialogs (not owned); nullptr brings back the Qt form.
void SetDialogs(IDialogs* dialogs);
