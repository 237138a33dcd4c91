/*
 * Makes a label look like a link, with a pointing hand and an underlined font, and opens its
 * address through SystemActions on a left click.
 */
#include "vcl/controls/Labels.h"

#include <QMouseEvent>

#include "vcl/core/Application.h"
#include "vcl/services/SystemActions.h"

TbsSkinLinkLabel::TbsSkinLinkLabel(QWidget* parent, const QString& url) : TLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    SetURL(url);
}

void TbsSkinLinkLabel::SetURL(const QString& url)
{
    FURL = url;
    // Plain text: an address is never read as markup.
    setTextFormat(Qt::PlainText);
    setText(url);
}

void TbsSkinLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    TLabel::mouseReleaseEvent(event);
    // The release must fall inside the label, so a press dragged off it opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        GuardUserEvent([this] { SystemActions().OpenFolderOrAddress(FURL); });
}
