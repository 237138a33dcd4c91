#pragma once
// The position slider: OnMouseDown and OnMouseUp for any mouse button, and a
// press of the left button on the groove moves the thumb there at once.
// OnChange follows every change of Value.

#include <QSlider>

#include "vcl/core/Events.h"

class TbsSkinSlider : public QSlider {
    Q_OBJECT
public:
    explicit TbsSkinSlider(QWidget* parent);

    int MinValue() const { return minimum(); }
    void SetMinValue(int value) { setMinimum(value); }
    int MaxValue() const { return maximum(); }
    void SetMaxValue(int value) { setMaximum(value); }
    int Value() const { return value(); }
    // Runs OnChange unguarded when the value changes.
    void SetValue(int value);
    int Increment() const { return singleStep(); }
    void SetIncrement(int step);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FireMouse(const TMouseEvent& handler, QMouseEvent* event);
    int ValueAt(const QPoint& at) const;
};
