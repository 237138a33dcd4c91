/*
 * Keeps its shown text (FText) and FItemIndex apart from QComboBox's current item. Choose is
 * reached from SetItemIndex or from a user pick through activated, and it sets both values;
 * paintEvent draws FText. As a result, the text stays on show after Items.Clear. Add and Clear
 * block the combo's signals while they change the items.
 */
#include "vcl/skins/SkinComboBox.h"

#include <QStylePainter>

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

void TbsSkinComboBox::TItems::Add(const QString& text)
{
    const QSignalBlocker blocker(FOwner);
    FOwner->addItem(text);
    // Adding to an empty combo makes the new item current; restoring FItemIndex (-1 after Clear)
    // undoes that.
    FOwner->setCurrentIndex(FOwner->FItemIndex);
}

void TbsSkinComboBox::TItems::Clear()
{
    const QSignalBlocker blocker(FOwner);
    FOwner->clear();
    // FText is left alone, so the old text stays drawn.
    FOwner->FItemIndex = -1;
}

int TbsSkinComboBox::TItems::Count() const
{
    return FOwner->count();
}

QString TbsSkinComboBox::TItems::operator[](int index) const
{
    return FOwner->itemText(index);
}

TbsSkinComboBox::TbsSkinComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(8);
    connect(this, &QComboBox::activated, this,
            [this](int index) { GuardUserEvent([this, index] { Choose(index); }); });
}

void TbsSkinComboBox::SetItemIndex(int index)
{
    Choose(index);
}

void TbsSkinComboBox::Choose(int index)
{
    const bool valid = index >= 0 && index < count();
    // An index outside the items, such as 5 with three items, or -1, gives -1 and an empty text.
    FItemIndex = valid ? index : -1;
    {
        const QSignalBlocker blocker(this);
        // Signals are blocked so setting the index does not feed back into any handler on the
        // combo's own signals.
        setCurrentIndex(FItemIndex);
    }
    const QString text = valid ? itemText(index) : QString();
    const bool changed = text != FText;
    if (changed) {
        FText = text;
        update();
    }
    // While the form loads, the index and text are still updated but no event is raised.
    if (FormLoading(this))
        return;
    if (changed)
        Fire(OnChange, this);
    // OnClick is raised on every call, even when the text did not change.
    Fire(OnClick, this);
}

void TbsSkinComboBox::paintEvent(QPaintEvent*)
{
    // Draws the own shown text, which outlives the items it came from.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = FText;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
