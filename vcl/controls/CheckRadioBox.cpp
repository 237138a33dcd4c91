#include "vcl/controls/CheckRadioBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(QWidget* parent, const QString& caption, bool radio)
    : QAbstractButton(parent), FRadio(radio)
{
    setText(caption);
    setCheckable(true);
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this,
            [this] { GuardUserEvent([this] { SetChecked(FRadio ? true : !Checked()); }); });
}

void TbsSkinCheckRadioBox::SetRadio(bool radio)
{
    FRadio = radio;
    updateGeometry();
    update();
}

void TbsSkinCheckRadioBox::SetChecked(bool checked)
{
    ShowChecked(checked);
    if (checked && FRadio && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<TbsSkinCheckRadioBox*>(
            QString(), Qt::FindDirectChildrenOnly);
        for (TbsSkinCheckRadioBox* sibling : siblings)
            if (sibling != this && sibling->FRadio)
                sibling->ShowChecked(false);
    }
    if (!FormLoading(this))
        Fire(OnClick, this);
}

void TbsSkinCheckRadioBox::ShowChecked(bool checked)
{
    const QSignalBlocker blocker(this);
    setChecked(checked);
}

QSize TbsSkinCheckRadioBox::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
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
    painter.drawControl(FRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
}
