#pragma once
// Where a live preview window opens and how large: beside the main window
// where the screen has room, otherwise clear of what of the main window must
// stay in view (its toolbar, the list with the running rows); a picture too
// large for that is shown smaller, keeping its aspect.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

struct TPreviewPlaceRequest {
    QRect Screen;      // the screen's available area
    QRect MainWindow;  // the main window's frame
    // What must stay in view, screen coordinates: the toolbar first, then
    // the list.
    std::vector<QRect> KeepVisible;
    QSize Window;    // the preview window's frame
    int Opened = 0;  // preview windows already open: each next one steps a little further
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
// the first place on the screen clear of everything kept in view (beside
// each of them: under the toolbar before over it, right of the list before
// under it, left of it and over it), at that place's right edge, under what
// lies above it or over what lies under it; else under the toolbar at the
// screen's right edge even if the window then covers the list or reaches
// past the screen's bottom.
QPoint PreviewWindowPlace(const TPreviewPlaceRequest& request);
