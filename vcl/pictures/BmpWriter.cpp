/*
 * Writes a bitmap as an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header
 * built in memory, then the pixel rows from the last to the first.
 */
#include <cstdint>
#include <vector>

#include "vcl/pictures/SnapshotFile.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Least significant byte first: 54 written as four bytes gives 36 00 00 00 in hex.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

void SaveBitmapAsBmp(const TBitmap& bitmap, const QString& fileName)
{
    constexpr uint32_t FileHeaderSize = 14;
    constexpr uint32_t InfoHeaderSize = 40;
    // TBitmap rows are BGR and 4-byte aligned already: the file's own layout.
    const uint32_t stride = static_cast<uint32_t>(bitmap.BytesPerLine());
    const uint32_t height = static_cast<uint32_t>(bitmap.Height());
    // Example: a 3x2 bitmap has 12-byte rows, a 24-byte image and a 78-byte file.
    const uint32_t imageSize = stride * height;

    std::vector<uint8_t> header;
    header.reserve(FileHeaderSize + InfoHeaderSize);
    header.push_back('B');
    header.push_back('M');
    PutLE(header, FileHeaderSize + InfoHeaderSize + imageSize, 4);
    PutLE(header, 0, 4);  // reserved
    PutLE(header, FileHeaderSize + InfoHeaderSize, 4);
    PutLE(header, InfoHeaderSize, 4);
    PutLE(header, static_cast<uint32_t>(bitmap.Width()), 4);
    PutLE(header, height, 4);  // positive: rows stored bottom-up
    PutLE(header, 1, 2);       // planes
    PutLE(header, 24, 2);      // bits per pixel
    PutLE(header, 0, 4);       // no compression
    PutLE(header, imageSize, 4);
    PutLE(header, 2835, 4);  // 72 dpi
    PutLE(header, 2835, 4);
    PutLE(header, 0, 4);  // colours used
    PutLE(header, 0, 4);  // important colours

    TSnapshotFile file(fileName);
    std::fwrite(header.data(), 1, header.size(), file.Handle());
    // Each row is written with its padding, which the header's image size counts.
    for (int row = bitmap.Height() - 1; row >= 0; --row)
        std::fwrite(bitmap.Bits() + static_cast<size_t>(row) * stride, 1, stride, file.Handle());
    file.Finish();
}
