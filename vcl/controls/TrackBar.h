#pragma once
// A track bar; OnChange follows every change of Position, by the user or by
// code, except while its form is being built.

#include <QSlider>

#include "vcl/core/Events.h"

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);

    int Min() const { return minimum(); }
    void SetMin(int value) { setMinimum(value); }
    int Max() const { return maximum(); }
    void SetMax(int value) { setMaximum(value); }
    int Position() const { return value(); }
    // Runs OnChange unguarded when the position changes.
    void SetPosition(int position);

    TNotifyEvent OnChange;
};
