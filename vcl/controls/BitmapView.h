#pragma once
// A QImage over a TBitmap's own memory (no copy): drawing on the image draws
// on the bitmap. Valid while the bitmap keeps its size.

#include <QImage>

#include "platform/Bitmap.h"

QImage BitmapImage(TBitmap& bitmap);
// Read-only view; painting on it is not allowed.
QImage BitmapImage(const TBitmap& bitmap);
