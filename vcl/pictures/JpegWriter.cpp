/*
 * Writes a bitmap as a JPEG through libjpeg on the snapshot file's handle. A library error jumps
 * back into Encode, which returns false and leaves the text in TJpegError. SaveBitmapAsJpeg then
 * raises that text as the error.
 */
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "vcl/pictures/SnapshotFile.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
struct TJpegError {
    // First member, so the jpeg_error_mgr pointer that libjpeg passes back can be cast to the
    // whole struct.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    info->err->format_message(info, error->Message);
    // Jumps to the setjmp in Encode instead of returning, since error_exit must not return to
    // libjpeg.
    std::longjmp(error->Jump, 1);
}

// Encodes with every C++ object outside the setjmp frame; false on failure.
bool Encode(const TBitmap& bitmap, FILE* out, TJpegError& error)
{
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Each row starts BytesPerLine bytes after the last, so any row padding is skipped, and its
    // pixels are read as three bytes in blue, green, red order.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            bitmap.Bits() + static_cast<size_t>(info.next_scanline) * bitmap.BytesPerLine());
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
}  // namespace

void SaveBitmapAsJpeg(const TBitmap& bitmap, const QString& fileName)
{
    TSnapshotFile file(fileName);
    TJpegError error{};
    if (!Encode(bitmap, file.Handle(), error))
        file.Fail(QString::fromLocal8Bit(error.Message));
    file.Finish();
}
