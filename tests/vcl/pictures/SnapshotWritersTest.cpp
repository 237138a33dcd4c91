// Snapshot writers: every file reads back with the bitmap's pixels (JPEG
// within tolerance); JPEG is baseline at quality 90; a failed save leaves
// no file; an existing file is never overwritten.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "platform/Exceptions.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
using TWriter = std::function<void(const TBitmap&, const QString&)>;

// A picture with an odd width (padded rows) and distinct corners.
TBitmap FewColours()
{
    // Each row is 7 pixels of 3 bytes, so 21 bytes, which is not a multiple of 4. With only 35
    // pixels the picture has at most 35 colours, so the GIF case can expect exact pixels.
    TBitmap bitmap(7, 5);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The row starts at ScanLine(y) and pixel x is at byte 3 * x, stored blue, green, red;
            // Compare reads the channels back in the same order.
            uint8_t* bgr = bitmap.ScanLine(y) + 3 * x;
            bgr[0] = static_cast<uint8_t>(x * 30);
            bgr[1] = static_cast<uint8_t>(y * 50);
            // Red alternates between 255 and 10 with the parity of x + y, so neighbouring pixels
            // differ sharply. Blue reaches at most 180 and green at most 200, so no value wraps.
            bgr[2] = static_cast<uint8_t>((x + y) % 2 ? 255 : 10);
        }
    return bitmap;
}

// A smooth picture with more than 256 colours.
TBitmap Gradient()
{
    // Blue is x * 4 (0..252) and green is y * 5 (0..235), so every one of the 64 * 48 = 3072
    // pixels has its own colour. That is far more than 256, which forces the GIF writer to reduce
    // them.
    TBitmap bitmap(64, 48);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint8_t* bgr = bitmap.ScanLine(y) + 3 * x;
            bgr[0] = static_cast<uint8_t>(x * 4);
            bgr[1] = static_cast<uint8_t>(y * 5);
            // Red is 128 + x - y, which spans 81..191 and so never leaves the byte range.
            bgr[2] = static_cast<uint8_t>(128 + x - y);
        }
    return bitmap;
}

// Largest is the worst absolute difference in any one channel; Mean is the average difference over
// every channel of every pixel.
struct TDifference {
    int Largest = 0;
    double Mean = 0;
};

// Walks the bitmap's own size and reads the image at the same coordinates, so the caller checks
// that the sizes match.
TDifference Compare(const TBitmap& bitmap, const QImage& image)
{
    TDifference difference;
    // The running sum is at most 255 per channel, so for the 64 x 48 picture it stays below 2.4
    // million.
    long total = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint8_t* bgr = bitmap.ScanLine(y) + 3 * x;
            const QColor c = image.pixelColor(x, y);
            for (const int d : {std::abs(c.blue() - bgr[0]), std::abs(c.green() - bgr[1]),
                                std::abs(c.red() - bgr[2])}) {
                difference.Largest = std::max(difference.Largest, d);
                total += d;
            }
        }
    // Divides by three channels per pixel; for example the 7 x 5 picture divides the total by 105.
    difference.Mean = static_cast<double>(total) / (3.0 * bitmap.Width() * bitmap.Height());
    return difference;
}

// Pairs a writer with the name used in failure messages and the extension put on the file it
// writes.
struct TWriterCase {
    const char* Name;
    TWriter Write;
    const char* Extension;
};

const TWriterCase Bmp{"BMP", SaveBitmapAsBmp, ".bmp"};
const TWriterCase Png{"PNG", SaveBitmapAsPng, ".png"};
const TWriterCase Gif{"GIF", SaveBitmapAsGif, ".gif"};
const TWriterCase Jpeg{"JPEG", SaveBitmapAsJpeg, ".jpg"};
// The list of every writer, for the tests that must hold for all formats alike.
const TWriterCase Writers[] = {Bmp, Png, Gif, Jpeg};

TEST(SnapshotWriters, FilesReadBackWithTheSamePixels)
{
    const TBitmap few = FewColours();
    const TBitmap gradient = Gradient();
    // The entries hold references to the two pictures above, so those must outlive the loop.
    // Largest and Mean are the allowed ceilings, and zero means lossless.
    const struct {
        const TWriterCase& Writer;
        const TBitmap& Picture;
        int Largest;
        double Mean;
    } cases[] = {
        {Bmp, few, 0, 0},        {Bmp, gradient, 0, 0}, {Png, few, 0, 0},
        {Png, gradient, 0, 0},   {Gif, few, 0, 0},  // at most 256 colours: exact
        {Gif, gradient, 64, 8},                     // reduced to 256 colours
        {Jpeg, gradient, 12, 3},
    };
    // The temporary directory and everything written into it are removed when the test ends.
    QTemporaryDir dir;
    int number = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh name (clip_1, clip_2, ...) because the writers refuse to replace
        // an existing file.
        const QString path =
            dir.filePath(QStringLiteral("clip_%1").arg(++number) + c.Writer.Extension);
        c.Writer.Write(c.Picture, path);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << c.Writer.Name;
        EXPECT_EQ(image.size(), QSize(c.Picture.Width(), c.Picture.Height())) << c.Writer.Name;
        const TDifference difference = Compare(c.Picture, image);
        // The width (7 or 64) in the message tells which of the two pictures failed.
        EXPECT_LE(difference.Largest, c.Largest) << c.Writer.Name << " " << c.Picture.Width();
        EXPECT_LE(difference.Mean, c.Mean) << c.Writer.Name << " " << c.Picture.Width();
    }
}

TEST(SnapshotWriters, BmpIsA24BitWindowsBitmap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip_1.bmp");
    const TBitmap bitmap = FewColours();
    SaveBitmapAsBmp(bitmap, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes are the 14-byte file header plus the 40-byte info header of a BMP, so every field
    // read below lies inside the file.
    ASSERT_GE(bytes.size(), 54);
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(2), "BM");
    // Offset 2 holds the file size, 10 the start of the pixels, 18 and 22 the width and height,
    // and 28 the bits per pixel.
    EXPECT_EQ(u32(2), static_cast<quint32>(bytes.size()));
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 7u);
    EXPECT_EQ(u32(22), 5u);  // positive height: bottom-up
    EXPECT_EQ(u16(28), 24);
    // 21 bytes of pixels are padded to 24 per row, and 5 rows make 120 bytes, for 174 bytes in
    // all.
    EXPECT_EQ(bytes.size(), 54 + 24 * 5);  // rows of 21 bytes padded to 24
    // The first stored row is the bottom one.
    EXPECT_EQ(bytes.mid(54, 21), QByteArray(reinterpret_cast<const char*>(bitmap.ScanLine(4)), 21));
}

TEST(SnapshotWriters, JpegIsBaselineAtQuality90)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip_1.jpg");
    SaveBitmapAsJpeg(Gradient(), path);
    FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(in, nullptr);
    // The standard libjpeg error manager ends the process on a fatal error, so a broken file stops
    // the run instead of failing one check.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    // TRUE requires an image rather than a tables-only stream; only the header is read, and no
    // pixels are decoded.
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_FALSE(info.progressive_mode);
    EXPECT_EQ(info.num_components, 3);
    ASSERT_NE(info.quant_tbl_ptrs[0], nullptr);
    // Quality 90 scales the standard luminance table to 20%: 16 -> 3, 11 -> 2.
    EXPECT_EQ(info.quant_tbl_ptrs[0]->quantval[0], 3);
    EXPECT_EQ(info.quant_tbl_ptrs[0]->quantval[1], 2);
    // The decompressor is destroyed before the file it reads from is closed.
    jpeg_destroy_decompress(&info);
    std::fclose(in);
}

TEST(SnapshotWriters, AFailedSaveRaisesAndLeavesNoFile)
{
    QTemporaryDir dir;
    for (const auto& writer : Writers) {
        // The folder "missing" is never created, so the writer cannot create the file.
        const QString path = dir.filePath(QStringLiteral("missing/clip_1") + writer.Extension);
        try {
            // Reaching the next line means the writer returned without throwing, which is itself a
            // failure.
            writer.Write(FewColours(), path);
            ADD_FAILURE() << writer.Name;
        } catch (const Exception& error) {
            // rfind with position 0 only matches at the start, so this checks that the message
            // begins with the quoted path and allows more text after it.
            EXPECT_EQ(
                error.Message().rfind("Cannot create file \"" + path.toStdString() + "\".", 0), 0u)
                << error.Message();
        }
        // Checked whether or not the writer threw.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(SnapshotWriters, AnExistingFileOrLinkIsNeverOverwritten)
{
    QTemporaryDir dir;
    for (const auto& writer : Writers) {
        const QString path = dir.filePath(QStringLiteral("clip_1") + writer.Extension);
        const QString link = dir.filePath(QStringLiteral("clip_2") + writer.Extension);
        // target is never created, so link is a dangling link; writing through it would create
        // target.
        const QString target = dir.filePath(QStringLiteral("target") + writer.Extension);
        {
            // The inner scope closes the file, so "kept" is on disk before the writers run.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        // QFile::link makes a symbolic link here, which the check on isSymLink below relies on.
        ASSERT_TRUE(QFile::link(target, link));
        // Both the ordinary file and the dangling link must be refused with the same message.
        for (const QString& name : {path, link}) {
            try {
                writer.Write(FewColours(), name);
                ADD_FAILURE() << writer.Name << " " << name.toStdString();
            } catch (const Exception& error) {
                EXPECT_EQ(
                    error.Message().rfind("Cannot create file \"" + name.toStdString() + "\".", 0),
                    0u)
                    << error.Message();
            }
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept")) << writer.Name;
        // A missing target proves that the writer did not follow the link.
        EXPECT_FALSE(QFile::exists(target)) << writer.Name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << writer.Name;
    }
}
}  // namespace
