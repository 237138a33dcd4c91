#include "vcl/controls/TrackBar.h"

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Changes from code block the signal, so it reports the user's changes.
    connect(this, &QSlider::valueChanged, this,
            [this] { GuardUserEvent([this] { Fire(OnChange, this); }); });
}

void TTrackBar::SetPosition(int position)
{
    const int old = value();
    {
        const QSignalBlocker blocker(this);
        setValue(position);
    }
    if (value() != old && !FormLoading(this))
        Fire(OnChange, this);
}
