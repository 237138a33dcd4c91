#pragma once
// Where the parts of a control lie that the look tests measure: the text of
// a drop-down list, the caption and the indicator of a check or radio box.

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include "vcl/controls/CheckRadioBox.h"

inline QRect ComboTextArea(QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                         &combo);
}

inline QRect LabelArea(TbsSkinCheckRadioBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(
        box.Radio() ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &box);
}

inline QRect IndicatorArea(TbsSkinCheckRadioBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(box.Radio() ? QStyle::SE_RadioButtonIndicator
                                                   : QStyle::SE_CheckBoxIndicator,
                                       &option, &box);
}
