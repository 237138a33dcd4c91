/*
 * Converts a Qt input event's button and modifier keys into the TMouseButton and TShiftState
 * values that mouse and key handlers receive.
 */
#include "vcl/core/Events.h"

#include <QMouseEvent>

TMouseButton MouseButtonOf(const QMouseEvent& event)
{
    switch (event.button()) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    // Any other button, no button included, counts as the left one.
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState ShiftStateOf(const QInputEvent& event)
{
    const auto mods = event.modifiers();
    return {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier),
            mods.testFlag(Qt::ControlModifier)};
}
