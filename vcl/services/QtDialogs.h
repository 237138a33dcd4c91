/*
 * Implements every IDialogs operation with Qt widgets and is the default behind Dialogs(). The
 * using declaration keeps the fixed-text MessageBox overload of IDialogs callable on this class,
 * because the override would otherwise hide it.
 */
#pragma once
// The dialogs drawn with Qt widgets.

#include "vcl/services/Dialogs.h"

class TQtDialogs : public IDialogs {
public:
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
};
