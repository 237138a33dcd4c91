/*
 * User clicks and calls from code both end in SetChecked, which sets the state with signals
 * blocked, unchecks the sibling radios and fires OnClick unless the form is loading. Painting lets
 * the style draw the caption, then draws the box or circle itself with DrawIndicator in the
 * palette's text colour.
 */
#include "vcl/controls/CheckRadioBox.h"

#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(QWidget* parent, const QString& caption, bool radio)
    : QAbstractButton(parent), FRadio(radio)
{
    setText(caption);
    setCheckable(true);
    // Qt's own exclusivity is off; SetChecked does the unchecking, limited to radios that are
    // direct children of the same parent.
    setAutoExclusive(false);
    // nextCheckState is empty, so Qt changes nothing on a click; this handler decides: a clicked
    // radio stays or becomes checked, a check box flips.
    connect(this, &QAbstractButton::clicked, this,
            [this] { GuardUserEvent([this] { SetChecked(FRadio ? true : !Checked()); }); });
}

void TbsSkinCheckRadioBox::SetRadio(bool radio)
{
    FRadio = radio;
    // A radio and a check box ask the style for different sizes, so the layout must fetch sizeHint
    // again.
    updateGeometry();
    update();
}

void TbsSkinCheckRadioBox::SetChecked(bool checked)
{
    // The state is set first, so handlers fired below already read the new value.
    ShowChecked(checked);
    if (checked && FRadio && parentWidget()) {
        // Direct children only: a radio inside a nested group box keeps its state.
        const auto siblings = parentWidget()->findChildren<TbsSkinCheckRadioBox*>(
            QString(), Qt::FindDirectChildrenOnly);
        for (TbsSkinCheckRadioBox* sibling : siblings)
            if (sibling != this && sibling->FRadio)
                sibling->ShowChecked(false);
    }
    // Fires even when checked equals the old state, as long as the form is not being built.
    if (!FormLoading(this))
        Fire(OnClick, this);
}

void TbsSkinCheckRadioBox::ShowChecked(bool checked)
{
    // Blocks toggled and the other signals, so setting the state from code runs nothing besides
    // the single Fire in SetChecked.
    const QSignalBlocker blocker(this);
    setChecked(checked);
}

QSize TbsSkinCheckRadioBox::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    // With TextShowMnemonic an ampersand marks a shortcut and takes no width of its own.
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    return style()->sizeFromContents(FRadio ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &option,
                                     textSize, this);
}

void TbsSkinCheckRadioBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // Only the rectangle comes from the style; the indicator itself is painted by DrawIndicator,
    // not by the style.
    const QRect indicator = style()->subElementRect(
        FRadio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(
        FRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, this);
    painter.drawControl(FRadio ? QStyle::CE_RadioButtonLabel : QStyle::CE_CheckBoxLabel, label);
    DrawIndicator(painter, indicator, option.palette.color(QPalette::WindowText));
}

void TbsSkinCheckRadioBox::DrawIndicator(QPainter& painter, const QRect& place,
                                         const QColor& colour) const
{
    // Drawn in the text colour on the control's own background, so that the
    // indicator stands out as well as the caption does in every skin.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller side less the pen width of 1.5 keeps the whole stroke inside place: a 16 by 13
    // place gives a square of 11.5 centred in it.
    const qreal side = std::min(place.width(), place.height()) - 1.5;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(place).center());
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    if (FRadio) {
        painter.drawEllipse(box);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            // The dot's radius is a quarter of the side, so with a side of 11.5 the dot is 5.75
            // across, half the circle's width.
            painter.drawEllipse(box.center(), side * 0.25, side * 0.25);
        }
    } else {
        painter.drawRoundedRect(box, 2, 2);
        if (isChecked()) {
            QPainterPath tick;
            // The tick's points are fractions of the side, so the mark scales with the box.
            tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
            tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.3);
            painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
    }
    // Restores pen, brush and antialiasing for whatever paints after.
    painter.restore();
}
