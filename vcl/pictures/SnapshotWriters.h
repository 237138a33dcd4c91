#pragma once
// Writers of snapshot files from a 24-bit bitmap. Each raises Exception
// "Cannot create file \"<name>\". <reason>" when the file cannot be written.

#include <QString>

#include "platform/Bitmap.h"

// Windows bitmap, 24 bits per pixel, rows bottom-up.
void SaveBitmapAsBmp(const TBitmap& bitmap, const QString& fileName);
// JPEG, colour, quality 90, baseline.
void SaveBitmapAsJpeg(const TBitmap& bitmap, const QString& fileName);
// PNG, 8-bit RGB, default filter and compression.
void SaveBitmapAsPng(const TBitmap& bitmap, const QString& fileName);
// GIF with an exact palette when the picture has at most 256 colours, a
// palette chosen from the picture by median cut, with error diffusion,
// otherwise.
void SaveBitmapAsGif(const TBitmap& bitmap, const QString& fileName);
