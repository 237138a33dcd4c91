#pragma once
// A push button. Click() runs OnClick even when the button is disabled or
// hidden, so off-screen buttons serve as named procedures of their form.

#include <QPushButton>

#include "vcl/core/Events.h"

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent, const QString& caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // Runs the handler at once, on this thread; exceptions reach the caller.
    void Click();

    TNotifyEvent OnClick;
};
