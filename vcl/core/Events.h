#pragma once
// Event signatures shared by the controls. Handlers are plain callables held
// in public members named as the forms expect (OnClick, OnChange, ...).

#include <QObject>
#include <functional>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// Key is Qt's key code; a handler that sets it to 0 takes the key away from
// the control.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;

class QInputEvent;
class QMouseEvent;
// Button and modifier keys of a Qt input event in the class library's terms.
TMouseButton MouseButtonOf(const QMouseEvent& event);
TShiftState ShiftStateOf(const QInputEvent& event);

// Runs a handler if one is bound.
inline void Fire(const TNotifyEvent& handler, QObject* sender)
{
    if (handler)
        handler(sender);
}
