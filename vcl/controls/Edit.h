#pragma once
// A one-line edit. OnExit runs when the focus moves to another control of the
// program (not when another program's window takes it); OnClick on a press;
// OnKeyDown before the edit handles a key.

#include <QLineEdit>

#include "vcl/core/Events.h"

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent) : QLineEdit(parent) {}

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }

    TNotifyEvent OnExit;
    TNotifyEvent OnClick;
    TKeyEvent OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

using TbsSkinEdit = TEdit;
