/*
 * Sizes the pixel buffer and hands out row pointers, checking each row against the height.
 */
#include "platform/Bitmap.h"

#include <cstddef>
#include <utility>

#include "platform/Exceptions.h"

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        FWidth = FHeight = FStride = 0;
        FPixels.clear();
        return;
    }
    // Rounds 3 bytes per pixel up to a multiple of 4, in 64 bits so a large width cannot overflow:
    // width 5 gives 15 bytes, then 16.
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    if (stride > INT32_MAX)
        throw Exception("Bitmap width too large");
    FWidth = width;
    FHeight = height;
    FStride = int(stride);
    FPixels.assign(size_t(stride) * size_t(height), 0);
}

uint8_t* TBitmap::ScanLine(int row)
{
    // Reuses the const version so both share its range check.
    return const_cast<uint8_t*>(std::as_const(*this).ScanLine(row));
}

const uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= FHeight)
        throw EListError("Scan line index out of range");
    return FPixels.data() + size_t(row) * size_t(FStride);
}
