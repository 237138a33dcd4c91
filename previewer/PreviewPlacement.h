#pragma once
// Where a live preview window opens and how large: beside the main window
// where the screen has room, otherwise where it leaves the main window's
// toolbar in view; a picture too large for that is shown smaller, keeping
// its aspect.

#include <QPoint>
#include <QRect>
#include <QSize>

struct TPreviewPlaceRequest {
    QRect Screen;       // the screen's available area
    QRect MainWindow;   // the main window's frame
    QRect KeepVisible;  // what must stay in view (the toolbar), screen coordinates
    QSize Window;       // the preview window's frame
    int Opened = 0;     // preview windows already open: each next one steps down and right
};

// The largest size of the picture's aspect within room, never larger than
// the picture itself and at least 1x1.
QSize FitPicture(QSize picture, QSize room);

// The preview window's frame for the request's Window (the frame at the
// picture's own size, of which margins are the frame's part): as it is
// where PreviewWindowPlace finds it room, else the picture made smaller to
// the largest that one of those places holds.
QSize PreviewWindowSize(const TPreviewPlaceRequest& request, QSize margins);

// Top-left corner of the preview window's frame. In order: right of the main
// window, left of it, below it, above it, each wholly on the screen; else
// under the toolbar at the screen's right edge, or above the toolbar; else
// under the toolbar even if the window then reaches past the screen's bottom.
QPoint PreviewWindowPlace(const TPreviewPlaceRequest& request);
