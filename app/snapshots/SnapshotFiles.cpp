/*
 * Keeps one table of the four snapshot types, each with its stored name, extension and writer, and
 * every lookup goes through it. FirstFreeSnapshotName builds candidates from the previewed file's
 * stem and counts up from 1 until the taken test says a name is free.
 */
#include "app/snapshots/SnapshotFiles.h"

#include <QFileInfo>

#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"
#include "vcl/pictures/SnapshotWriters.h"

namespace {

struct TTypeInfo {
    TSnapshotType Type;
    const char* Name;
    const char* Extension;
    void (*Save)(const TBitmap&, const QString&);
};

const TTypeInfo Types[] = {
    {TSnapshotType::stBMP, "BMP", ".bmp", SaveBitmapAsBmp},
    {TSnapshotType::stJPG, "JPG", ".jpg", SaveBitmapAsJpeg},
    {TSnapshotType::stGIF, "GIF", ".gif", SaveBitmapAsGif},
    {TSnapshotType::stPNG, "PNG", ".png", SaveBitmapAsPng},
};

const TTypeInfo& InfoOf(TSnapshotType AType)
{
    for (const TTypeInfo& info : Types)
        if (info.Type == AType)
            return info;
    // A type not in the table falls back to the BMP row.
    return Types[0];
}

}  // namespace

std::optional<TSnapshotType> SnapshotTypeOf(const QString& AValue)
{
    for (const TTypeInfo& info : Types)
        if (AValue == QLatin1String(info.Name))
            return info.Type;
    return std::nullopt;
}

QString SnapshotTypeName(TSnapshotType AType)
{
    return QString::fromLatin1(InfoOf(AType).Name);
}

QString SnapshotExtension(TSnapshotType AType)
{
    return QString::fromLatin1(InfoOf(AType).Extension);
}

bool SnapshotNameTaken(const QString& APath)
{
    const QFileInfo info(APath);
    // isSymLink catches a broken link, which exists() reports as absent because it follows the
    // link.
    return info.exists() || info.isSymLink();
}

QString FirstFreeSnapshotName(const QString& AFolder, const QString& APreviewed,
                              TSnapshotType AType, const TNameTaken& ATaken)
{
    const std::string name = ExtractFileName(APreviewed.toStdString());
    const QString stem = Utf8Text(ChangeFileExt(name, ""));
    const QString prefix =
        Utf8Text(IncludeTrailingPathDelimiter(AFolder.toStdString())) + stem + QLatin1Char('_');
    const QString extension = SnapshotExtension(AType);
    // The loop has no upper bound and ends at the first free name, so ATaken must return false for
    // some n.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n) + extension;
        if (!ATaken(candidate))
            return candidate;
    }
}

void SaveSnapshot(const TBitmap& ABitmap, TSnapshotType AType, const QString& AFileName)
{
    // Calls the writer in the type's table row.
    InfoOf(AType).Save(ABitmap, AFileName);
}
