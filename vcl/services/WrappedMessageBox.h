#pragma once
// The message box of the Qt dialogs: an icon, the text and an OK button. A
// line longer than the box may be wide breaks at a word or, as a path has no
// spaces, anywhere; the box stays on its screen, and a text too tall for it
// scrolls. The text can be selected and copied, and the box follows a text
// that changes while it is open.

#include <QDialog>
#include <QRect>
#include <QSize>

#include "vcl/services/Dialogs.h"

class QTextEdit;

class TWrappedMessageBox : public QDialog {
    Q_OBJECT
public:
    TWrappedMessageBox(QWidget* parent, const QString& text, const QString& caption,
                       TMsgDlgType type);

    // Shows a new text, the box resized to it.
    void SetText(const QString& text);
    QTextEdit* TextView() const { return FText; }

    // The widest the text may stand on a screen with this free area, and
    // the tallest it may stand before it scrolls.
    static QSize TextLimits(const QRect& available);

private:
    void FitText();
    QTextEdit* FText = nullptr;
};
