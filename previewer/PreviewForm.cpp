#include "previewer/PreviewForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "vcl/controls/BitmapView.h"

TPreviewPicture::TPreviewPicture(QWidget* parent) : QWidget(parent)
{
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
    if (!FPicture.Empty())
        painter.drawImage(0, 0, BitmapImage(std::as_const(FPicture)));
}

void TPreviewPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

TPreviewForm::TPreviewForm(int clientWidth, int clientHeight) : FPicture(nullptr)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(clientWidth, clientHeight);
    FPicture = new TPreviewPicture(Client());
    FPicture->setGeometry(0, 0, clientWidth, clientHeight);
    Loaded();
}
