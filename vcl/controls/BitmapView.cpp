/*
 * Wraps a TBitmap's pixel memory in a three-byte blue-green-red QImage without copying; an empty
 * bitmap yields a null image.
 */
#include "vcl/controls/BitmapView.h"

QImage BitmapImage(TBitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_BGR888);
}

QImage BitmapImage(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_BGR888);
}
