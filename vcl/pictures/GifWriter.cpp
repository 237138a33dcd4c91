/*
 * Writes a bitmap as a single-image GIF. IndexedPicture reduces it to at most 256 colours and one
 * index per pixel, and those colours become the global colour map. The index rows go to giflib,
 * which writes through WriteToFile into the TSnapshotFile handle. Any failure raises through
 * file.Fail, and the gif and map holders, declared after file, are released before the file
 * removes itself.
 */
#include <gif_lib.h>
#include <memory>
#include <vector>

#include "vcl/pictures/GifPalette.h"
#include "vcl/pictures/SnapshotFile.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {
// giflib's output callback: it passes the FILE that EGifOpen stored as user data and treats a
// count shorter than length as a write error.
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
    // GIF stores width and height in 16 bits each.
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        file.Fail(QStringLiteral("Picture too large for GIF"));
    TIndexedPicture picture = IndexedPicture(bitmap);
    // A colour map holds a power of two entries, at least two.
    int mapSize = 2;
    // Example: 3 colours give 4 entries and 1 colour gives 2; the padding entries stay black.
    while (mapSize < static_cast<int>(picture.Colours.size()))
        mapSize *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < picture.Colours.size(); ++i)
        colours[i] = {picture.Colours[i].Red, picture.Colours[i].Green, picture.Colours[i].Blue};
    std::unique_ptr<ColorMapObject, TMapFreer> map(GifMakeMapObject(mapSize, colours.data()));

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
        if (EGifPutLine(gif.get(), picture.Indexes.data() + static_cast<size_t>(y) * bitmap.Width(),
                        bitmap.Width()) == GIF_ERROR)
            file.Fail(QString::fromUtf8(GifErrorString(gif->Error)));
    }
    // Released so the holder does not close it a second time and the result of the close can be
    // checked.
    GifFileType* finished = gif.release();
    if (EGifCloseFile(finished, &error) == GIF_ERROR)
        file.Fail(QString::fromUtf8(GifErrorString(error)));
    file.Finish();
}
