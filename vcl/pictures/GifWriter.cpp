#include <gif_lib.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vcl/pictures/SnapshotFile.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
constexpr int MaxColours = 256;

struct TPalette {
    std::vector<GifColorType> Colours;
    std::vector<GifByteType> Indexes;  // one per pixel, rows top-down
};

// Every colour of the picture when there are at most 256 of them.
bool ExactPalette(const TBitmap& bitmap, TPalette& palette)
{
    std::unordered_map<uint32_t, GifByteType> seen;
    const int width = bitmap.Width();
    palette.Indexes.resize(static_cast<size_t>(width) * bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* bgr = bitmap.Bits() + static_cast<size_t>(y) * bitmap.BytesPerLine();
        for (int x = 0; x < width; ++x, bgr += 3) {
            const uint32_t key = bgr[0] | (bgr[1] << 8) | (bgr[2] << 16);
            auto found = seen.find(key);
            if (found == seen.end()) {
                if (seen.size() == MaxColours)
                    return false;
                found = seen.emplace(key, static_cast<GifByteType>(seen.size())).first;
                palette.Colours.push_back({bgr[2], bgr[1], bgr[0]});
            }
            palette.Indexes[static_cast<size_t>(y) * width + x] = found->second;
        }
    }
    return true;
}

bool QuantizedPalette(const TBitmap& bitmap, TPalette& palette)
{
    const size_t pixels = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* bgr = bitmap.Bits() + static_cast<size_t>(y) * bitmap.BytesPerLine();
        for (int x = 0; x < bitmap.Width(); ++x, bgr += 3) {
            const size_t at = static_cast<size_t>(y) * bitmap.Width() + x;
            blue[at] = bgr[0];
            green[at] = bgr[1];
            red[at] = bgr[2];
        }
    }
    int size = MaxColours;
    palette.Colours.assign(MaxColours, GifColorType{0, 0, 0});
    palette.Indexes.assign(pixels, 0);
    if (GifQuantizeBuffer(static_cast<unsigned>(bitmap.Width()),
                          static_cast<unsigned>(bitmap.Height()), &size, red.data(), green.data(),
                          blue.data(), palette.Indexes.data(), palette.Colours.data()) == GIF_ERROR)
        return false;
    palette.Colours.resize(static_cast<size_t>(size));
    return true;
}

int WriteToFile(GifFileType* gif, const GifByteType* data, int length)
{
    return static_cast<int>(
        std::fwrite(data, 1, static_cast<size_t>(length), static_cast<FILE*>(gif->UserData)));
}

struct TGifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
struct TMapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
}  // namespace

void SaveBitmapAsGif(const TBitmap& bitmap, const QString& fileName)
{
    TSnapshotFile file(fileName);
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        file.Fail(QStringLiteral("Picture too large for GIF"));
    TPalette palette;
    if (!ExactPalette(bitmap, palette)) {
        palette = {};
        if (!QuantizedPalette(bitmap, palette))
            file.Fail(QStringLiteral("GIF colour reduction failed"));
    }
    // A colour map holds a power of two entries, at least two.
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.Colours.size()))
        mapSize *= 2;
    palette.Colours.resize(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    std::unique_ptr<ColorMapObject, TMapFreer> map(
        GifMakeMapObject(mapSize, palette.Colours.data()));

    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpen(file.Handle(), WriteToFile, &error));
    if (!map || !gif)
        file.Fail(QString::fromUtf8(GifErrorString(error)));
    if (EGifPutScreenDesc(gif.get(), bitmap.Width(), bitmap.Height(), 8, 0, map.get()) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) ==
            GIF_ERROR)
        file.Fail(QString::fromUtf8(GifErrorString(gif->Error)));
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (EGifPutLine(gif.get(), palette.Indexes.data() + static_cast<size_t>(y) * bitmap.Width(),
                        bitmap.Width()) == GIF_ERROR)
            file.Fail(QString::fromUtf8(GifErrorString(gif->Error)));
    }
    GifFileType* finished = gif.release();
    if (EGifCloseFile(finished, &error) == GIF_ERROR)
        file.Fail(QString::fromUtf8(GifErrorString(error)));
    file.Finish();
}
