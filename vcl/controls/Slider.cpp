/*
 * A horizontal QSlider with mouse-down and mouse-up handlers, where a left press on the groove
 * jumps there. OnChange fires through valueChanged for user moves, and directly from SetValue,
 * which blocks the signal.
 */
#include "vcl/controls/Slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "vcl/core/Application.h"

TbsSkinSlider::TbsSkinSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Changes from code block the signal, so it reports the user's changes.
    connect(this, &QSlider::valueChanged, this,
            [this] { GuardUserEvent([this] { Fire(OnChange, this); }); });
}

void TbsSkinSlider::SetValue(int value)
{
    const int old = this->value();
    {
        const QSignalBlocker blocker(this);
        setValue(value);
    }
    // The value is compared after Qt clamps it. With maximum 100 and value 100, SetValue(150)
    // leaves 100 and fires nothing.
    if (this->value() != old)
        Fire(OnChange, this);
}

void TbsSkinSlider::SetIncrement(int step)
{
    setSingleStep(step);
    setPageStep(step);
}

void TbsSkinSlider::FireMouse(const TMouseEvent& handler, QMouseEvent* event)
{
    if (!handler)
        return;
    // The position is in the slider's own coordinates.
    const QPoint at = event->position().toPoint();
    GuardUserEvent(
        [&] { handler(this, MouseButtonOf(*event), ShiftStateOf(*event), at.x(), at.y()); });
}

int TbsSkinSlider::ValueAt(const QPoint& at) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Centring on the handle maps a click to where the handle's middle would land. A groove at x 0
    // and 200 wide with a 20-wide handle gives span 180. A click at x 100 gives offset 90, which
    // is value 50 for a range of 0 to 100.
    const int span = groove.width() - handle.width();
    const int offset = at.x() - groove.x() - handle.width() / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span, option.upsideDown);
}

void TbsSkinSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // A press on the handle is left to QSlider for dragging. The jump here is not blocked, so
        // OnChange fires before OnMouseDown.
        if (!handle.contains(event->position().toPoint()))
            setValue(ValueAt(event->position().toPoint()));
    }
    FireMouse(OnMouseDown, event);
    QSlider::mousePressEvent(event);
}

void TbsSkinSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class ends any drag first, so OnMouseUp sees the final value.
    QSlider::mouseReleaseEvent(event);
    FireMouse(OnMouseUp, event);
}
