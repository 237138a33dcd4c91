/*
 * Writes a bitmap as an 8-bit RGB PNG through libpng on the snapshot file's handle. A libpng error
 * longjmps back into Encode, which frees the write structures and returns false so the caller
 * raises the error.
 */
#include <csetjmp>
#include <png.h>

#include "vcl/pictures/SnapshotFile.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
// Encodes with every C++ object outside the setjmp frame; false on failure.
bool Encode(const TBitmap& bitmap, FILE* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // This is also where libpng's jumps land; a missing info struct frees the write struct the
    // same way.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are read in blue, green, red order and swapped to RGB as they are written.
    png_set_bgr(png);
    for (int row = 0; row < bitmap.Height(); ++row)
        png_write_row(png, bitmap.Bits() + static_cast<size_t>(row) * bitmap.BytesPerLine());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

void SaveBitmapAsPng(const TBitmap& bitmap, const QString& fileName)
{
    TSnapshotFile file(fileName);
    if (!Encode(bitmap, file.Handle()))
        file.Fail(QStringLiteral("PNG encoding failed"));
    file.Finish();
}
