/*
 * Shows preview pictures in a window of their own. TPreviewForm sizes its client area, derives the
 * scale from the picture size to the client size, and covers the client area with one
 * TPreviewPicture. SetPicture keeps a copy and asks for a repaint; paintEvent blacks out the
 * widget and draws the copy at its top left, scaled unless the scale is 1.
 */
#include "previewer/PreviewForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "vcl/controls/BitmapView.h"

TPreviewPicture::TPreviewPicture(QWidget* parent, QSizeF scale) : QWidget(parent), FScale(scale)
{
    // paintEvent fills the whole rectangle black itself, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewPicture::SetPicture(const TBitmap& bitmap)
{
    FPicture = bitmap;
    update();
}

void TPreviewPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (FPicture.Empty())
        return;
    const QImage image = BitmapImage(std::as_const(FPicture));
    if (FScale == QSizeF(1, 1)) {
        painter.drawImage(0, 0, image);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(0, 0, image.width() * FScale.width(), image.height() * FScale.height()), image);
}

void TPreviewPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // With no native window handle, the press is still accepted but the window does not move.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

TPreviewForm::TPreviewForm(QSize picture, QSize client) : FPicture(nullptr)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(client.width(), client.height());
    // A 1920x1080 picture in a 960x540 client gives a scale of 0.5 by 0.5; an empty picture keeps
    // 1 and avoids dividing by zero.
    const QSizeF scale = picture == client || picture.isEmpty()
                             ? QSizeF(1, 1)
                             : QSizeF(qreal(client.width()) / picture.width(),
                                      qreal(client.height()) / picture.height());
    FPicture = new TPreviewPicture(Client(), scale);
    FPicture->setGeometry(0, 0, client.width(), client.height());
    Loaded();
}
