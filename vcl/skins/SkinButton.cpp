#include "vcl/skins/SkinButton.h"

#include <QEvent>
#include <QMouseEvent>

#include "vcl/core/Application.h"

TbsSkinButton::TbsSkinButton(QWidget* parent, const QString& caption) : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] { GuardUserEvent([this] { Click(); }); });
}

void TbsSkinButton::SetPictures(const QPixmap& enabled, const QPixmap& disabled)
{
    FEnabledPicture = enabled;
    FDisabledPicture = disabled;
    // Each state shows its own picture, never a greyed copy of the other.
    QIcon icon;
    icon.addPixmap(enabled, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    setIcon(icon);
    if (!enabled.isNull())
        setIconSize(enabled.size());
}

void TbsSkinButton::Click()
{
    Fire(OnClick, this);
}

void TbsSkinButton::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown && isEnabled()) {
        const QPoint at = event->position().toPoint();
        GuardUserEvent([&] {
            OnMouseDown(this, MouseButtonOf(*event), ShiftStateOf(*event), at.x(), at.y());
        });
    }
    QToolButton::mousePressEvent(event);
}
