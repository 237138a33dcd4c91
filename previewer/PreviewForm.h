#pragma once
// The preview window: a form whose client area shows a copy of the last
// picture at its top left corner. Pressing the left button on the picture
// drags the window.

#include <QWidget>

#include "platform/Bitmap.h"
#include "vcl/core/Form.h"

class TPreviewPicture : public QWidget {
public:
    explicit TPreviewPicture(QWidget* parent);
    // Copies the picture and repaints; the widget keeps its size.
    void SetPicture(const TBitmap& bitmap);
    const TBitmap& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TBitmap FPicture;
};

class TPreviewForm : public TForm {
public:
    // A stay-on-top tool window with only a close button, centred on the
    // screen, its client area the given size.
    TPreviewForm(int clientWidth, int clientHeight);
    TPreviewPicture* Picture() const { return FPicture; }

private:
    TPreviewPicture* FPicture;  // owned by the client area
};
