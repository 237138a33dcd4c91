#pragma once
// Snapshot files: the picture types, the first free numbered name in the
// snapshot folder, and saving a bitmap as the chosen type.

#include <QString>
#include <functional>
#include <optional>

#include "platform/Bitmap.h"

enum class TSnapshotType { stBMP, stJPG, stGIF, stPNG };

// The type of a stored "Picture" value ("BMP", "JPG", "GIF", "PNG", compared
// exactly), nullopt for any other value.
std::optional<TSnapshotType> SnapshotTypeOf(const QString& AValue);
// The stored form of a type: "BMP", ...
QString SnapshotTypeName(TSnapshotType AType);
// ".bmp", ".jpg", ".gif" or ".png".
QString SnapshotExtension(TSnapshotType AType);

// True when a file, folder or link (also a broken one) has the name.
bool SnapshotNameTaken(const QString& APath);
using TNameTaken = std::function<bool(const QString& APath)>;

// AFolder + "/" + the name of APreviewed without folder and extension + "_"
// + the first n >= 1 whose name is not taken + the type's extension.
QString FirstFreeSnapshotName(const QString& AFolder, const QString& APreviewed,
                              TSnapshotType AType, const TNameTaken& ATaken = SnapshotNameTaken);

// Writes the bitmap as the type: BMP 24-bit, JPEG quality 90 baseline, GIF,
// PNG. Raises "Cannot create file ..." and leaves no file when it fails, or
// when the name exists by then.
void SaveSnapshot(const TBitmap& ABitmap, TSnapshotType AType, const QString& AFileName);
