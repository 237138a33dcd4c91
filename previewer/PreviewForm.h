#pragma once
// The preview window: a form whose client area shows a copy of the last
// picture at its top left corner, made smaller by the window's scale when
// the first picture did not fit the screen. Pressing the left button on the
// picture drags the window.

#include <QSize>
#include <QSizeF>
#include <QWidget>

#include "platform/Bitmap.h"
#include "vcl/core/Form.h"

class TPreviewPicture : public QWidget {
public:
    // Pictures are drawn scaled by scale (1 for their own size).
    TPreviewPicture(QWidget* parent, QSizeF scale);
    // Copies the picture and repaints; the widget keeps its size.
    void SetPicture(const TBitmap& bitmap);
    const TBitmap& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TBitmap FPicture;
    QSizeF FScale;
};

class TPreviewForm : public TForm {
public:
    // A stay-on-top tool window with only a close button, centred on the
    // screen, its client area of the given size, for pictures of the size of
    // the first one.
    TPreviewForm(QSize picture, QSize client);
    TPreviewPicture* Picture() const { return FPicture; }

private:
    TPreviewPicture* FPicture;  // owned by the client area
};
