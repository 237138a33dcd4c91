#pragma once
// Every dialog the forms show goes through this interface, so that tests can
// script the answers. The program uses the Qt form (QtDialogs.h); tests install
// a TScriptedDialogs.

#include <QString>
#include <QStringList>
#include <optional>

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

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual TOpenFileResult OpenFile(QWidget* parent, const TOpenFileRequest& request) = 0;
    // The chosen folder, or nullopt when cancelled.
    virtual std::optional<QString> SelectFolder(QWidget* parent, const QString& title,
                                                const QString& initialDir) = 0;
    // A message box with one OK button; returns the modal result.
    virtual int MessageBox(QWidget* parent, const QString& text, const QString& caption,
                           TMsgDlgType type) = 0;
    // The chosen skin index, or nullopt when cancelled.
    virtual std::optional<int> SelectSkin(QWidget* parent, const QString& title,
                                          const QStringList& skinNames, int current) = 0;
};

// The dialogs in use: the Qt form unless SetDialogs installed another.
IDialogs& Dialogs();
// Installs dialogs (not owned); nullptr brings back the Qt form.
void SetDialogs(IDialogs* dialogs);
