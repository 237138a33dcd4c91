#pragma once
// A check box or, with Radio set, a radio button. Setting Checked from code
// runs OnClick (also when the state does not change), except while its form
// is being built. A checked radio unchecks the other radios with the same
// parent (its group box), which run no handler. A click by the user toggles
// a check box and checks a radio, then runs OnClick. The box or circle and
// its mark are drawn in the caption's colour, greyed with it when disabled.

#include <QAbstractButton>
#include <QGroupBox>

#include "vcl/core/Events.h"

class QPainter;

class TbsSkinCheckRadioBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit TbsSkinCheckRadioBox(QWidget* parent, const QString& caption = {}, bool radio = false);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Radio() const { return FRadio; }
    void SetRadio(bool radio);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    void ShowChecked(bool checked);
    void DrawIndicator(QPainter& painter, const QRect& place, const QColor& colour) const;

    bool FRadio;
};

// A plain check box behaves alike for what the forms do.
using TCheckBox = TbsSkinCheckRadioBox;

// A framed box with a caption; the radios inside it form one group.
class TbsSkinGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TbsSkinGroupBox(QWidget* parent, const QString& caption = {})
        : QGroupBox(caption, parent)
    {}
};
