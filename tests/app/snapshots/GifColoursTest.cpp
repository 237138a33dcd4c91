// A GIF snapshot of a picture with more than 256 colours keeps its colours:
// colour bars, a grey ramp and gradients come back close to the PNG of the
// same picture, greys stay grey and no hue shifts. Both files are kept in
// <build>/tests/app/snapshots/artefacts/ (bars.png, bars.gif).
#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "app/snapshots/SnapshotFiles.h"

namespace {

void Put(TBitmap& bitmap, int x, int y, int red, int green, int blue)
{
    uint8_t* bgr = bitmap.ScanLine(y) + 3 * x;
    bgr[0] = static_cast<uint8_t>(blue);
    bgr[1] = static_cast<uint8_t>(green);
    bgr[2] = static_cast<uint8_t>(red);
}

// 320 x 240 in three bands: eight colour bars, a grey ramp, and hue across
// with brightness down (a sky and grass of sorts).
constexpr int BarsBottom = 80;
constexpr int GreysBottom = 120;

TBitmap BarsAndGradients()
{
    TBitmap bitmap(320, 240);
    const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                           Qt::magenta, Qt::red,    Qt::blue, QColor(16, 16, 16)};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            QColor colour;
            if (y < BarsBottom) {
                colour = bars[x / 40];
                // Broadcast bars are at 75%.
                colour =
                    QColor(colour.red() * 3 / 4, colour.green() * 3 / 4, colour.blue() * 3 / 4);
            } else if (y < GreysBottom) {
                colour = QColor(x * 255 / 319, x * 255 / 319, x * 255 / 319);
            } else {
                colour =
                    QColor::fromHsv(x * 359 / 319, 200 - (y - GreysBottom), 80 + (y - GreysBottom));
            }
            Put(bitmap, x, y, colour.red(), colour.green(), colour.blue());
        }
    return bitmap;
}

struct TError {
    double Mean = 0;      // per channel, over the region
    double Greyness = 0;  // mean spread between the channels of grey pixels
};

TError Compare(const QImage& reference, const QImage& gif, int top, int bottom)
{
    TError error;
    long total = 0;
    long spread = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QColor want = reference.pixelColor(x, y);
            const QColor got = gif.pixelColor(x, y);
            total += std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                     std::abs(want.blue() - got.blue());
            spread += std::max({got.red(), got.green(), got.blue()}) -
                      std::min({got.red(), got.green(), got.blue()});
        }
    const double pixels = static_cast<double>(bottom - top) * reference.width();
    error.Mean = static_cast<double>(total) / (3 * pixels);
    error.Greyness = static_cast<double>(spread) / pixels;
    return error;
}

TEST(GifSnapshot, ColourBarsAndGradientsStayCloseToThePng)
{
    QDir dir(qEnvironmentVariable("MORVIK_TEST_BIN", QStringLiteral(".")) + "/artefacts");
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const TBitmap picture = BarsAndGradients();
    const QString png = dir.filePath(QStringLiteral("bars.png"));
    const QString gif = dir.filePath(QStringLiteral("bars.gif"));
    // The writers never overwrite a file.
    QFile::remove(png);
    QFile::remove(gif);
    SaveSnapshot(picture, TSnapshotType::stPNG, png);
    SaveSnapshot(picture, TSnapshotType::stGIF, gif);
    const QImage reference(png);
    const QImage shown(gif);
    ASSERT_EQ(reference.size(), QSize(320, 240));
    ASSERT_EQ(shown.size(), reference.size());

    const TError whole = Compare(reference, shown, 0, 240);
    EXPECT_LT(whole.Mean, 4.0);
    // The bars keep their colours.
    EXPECT_LT(Compare(reference, shown, 0, BarsBottom).Mean, 1.0);
    // The grey ramp stays grey: no tint creeps in.
    const TError greys = Compare(reference, shown, BarsBottom, GreysBottom);
    EXPECT_LT(greys.Mean, 4.0);
    EXPECT_LT(greys.Greyness, 2.0);
    EXPECT_LT(Compare(reference, shown, GreysBottom, 240).Mean, 6.0);
}

}  // namespace
