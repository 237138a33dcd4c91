/*
 * Passes each event on to QLineEdit and runs OnExit, OnClick and OnKeyDown through GuardUserEvent;
 * OnKeyDown runs before the edit sees the key.
 */
#include "vcl/controls/Edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "vcl/core/Application.h"

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus to another window or to a pop-up is no exit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    GuardUserEvent([this] { Fire(OnExit, this); });
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    GuardUserEvent([this] { Fire(OnClick, this); });
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown)
        GuardUserEvent([&] { OnKeyDown(this, key, ShiftStateOf(*event)); });
    // When key is 0 after the handler has run, the press counts as handled and the edit never
    // receives it.
    if (key == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
