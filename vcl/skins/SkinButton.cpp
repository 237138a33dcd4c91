/*
 * Keeps the two pictures the caller gives and derives the two that are shown. They are either
 * copies of the originals or recoloured in the palette's button-text colour, and both go into one
 * QIcon as its Normal and Disabled pixmaps. ShowPictures reruns when the pictures or the follow
 * flag change, and on palette or style changes while following. Each click runs Click through
 * GuardUserEvent. A press raises OnMouseDown before the normal press handling.
 */
#include "vcl/skins/SkinButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "vcl/core/Application.h"

namespace {
// The picture's shape (its opacity) filled with one colour.
QPixmap Coloured(const QPixmap& picture, const QColor& colour)
{
    // A null picture comes back unchanged, so an unset picture stays unset.
    if (picture.isNull())
        return picture;
    QPixmap result(picture.size());
    // Keeps the picture's device pixel ratio, so a high-DPI picture keeps its logical size.
    result.setDevicePixelRatio(picture.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, picture);
    // SourceIn keeps the picture's alpha, so the colour lands only where the picture was opaque,
    // at the same opacity.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}
}  // namespace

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
    // The icon size follows the enabled picture; a null enabled picture leaves the earlier icon
    // size.
    if (!enabled.isNull())
        setIconSize(enabled.size());
    ShowPictures();
}

void TbsSkinButton::SetPicturesFollowSkin(bool follow)
{
    FFollowSkin = follow;
    ShowPictures();
}

void TbsSkinButton::ShowPictures()
{
    if (FFollowSkin) {
        // Polishing first makes any style sheet palette apply before the colours are read.
        ensurePolished();
        FShownEnabled =
            Coloured(FEnabledPicture, palette().color(QPalette::Active, QPalette::ButtonText));
        FShownDisabled =
            Coloured(FDisabledPicture, palette().color(QPalette::Disabled, QPalette::ButtonText));
    } else {
        FShownEnabled = FEnabledPicture;
        FShownDisabled = FDisabledPicture;
    }
    // Each state shows its own picture, never a greyed copy of the other.
    QIcon icon;
    icon.addPixmap(FShownEnabled, QIcon::Normal);
    icon.addPixmap(FShownDisabled, QIcon::Disabled);
    setIcon(icon);
}

void TbsSkinButton::Click()
{
    Fire(OnClick, this);
}

void TbsSkinButton::mousePressEvent(QMouseEvent* event)
{
    // OnMouseDown is raised only when it is set and the button is enabled; the base press handling
    // runs in every case.
    if (OnMouseDown && isEnabled()) {
        const QPoint at = event->position().toPoint();
        GuardUserEvent([&] {
            OnMouseDown(this, MouseButtonOf(*event), ShiftStateOf(*event), at.x(), at.y());
        });
    }
    QToolButton::mousePressEvent(event);
}

void TbsSkinButton::changeEvent(QEvent* event)
{
    // The base handling runs first for every change, before the pictures are redrawn.
    QToolButton::changeEvent(event);
    // A new skin brings new colours.
    if (FFollowSkin &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        ShowPictures();
}
