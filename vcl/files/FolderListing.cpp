/*
 * Lists a folder's regular files through opendir and readdir, filters names by the mask with
 * fnmatch and keeps only entries that stat reports as regular files. Paths are built from the
 * folder with a slash appended. Names whose bytes do not survive decoding go to the caller's list
 * instead, and the result is sorted by a numeric, case-insensitive collator.
 */
#include "vcl/files/FolderListing.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>

namespace {
struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Orders names as a file manager does. The C locale's collator compares
// code points and ignores numbers: there, English rules stand in.
void SortAsFileManager(QStringList& paths)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(paths.begin(), paths.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Names the collator holds equal, such as "A.txt" and "a.txt", fall back to code point
        // order, so the result does not depend on the order readdir gave.
        return order != 0 ? order < 0 : a < b;
    });
}

bool MatchesMask(const QByteArray& name, const QByteArray& mask)
{
    // Handled apart from fnmatch, where "*.*" would need a dot in the name.
    if (mask == "*.*" || mask == "*")
        return true;
    return fnmatch(mask.constData(), name.constData(), FNM_CASEFOLD) == 0;
}
}  // namespace

std::optional<QStringList> GetFilenames(const QString& folder, const QString& mask,
                                        QStringList* undecodable)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    std::unique_ptr<DIR, TDirCloser> dir(opendir(encodedFolder.constData()));
    if (!dir)
        return std::nullopt;
    // "/music" and "/music/" both give the prefix "/music/".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QByteArray encodedPrefix = QFile::encodeName(prefix);
    const QByteArray encodedMask = QFile::encodeName(mask);
    QStringList files;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || !MatchesMask(name, encodedMask))
            continue;
        // stat follows links: a broken link fails, a link to a file counts.
        struct stat info {};
        if (stat((encodedPrefix + name).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const QString decoded = QFile::decodeName(name);
        // Decoding and encoding again must give back the same bytes, or the listed path would name
        // another file or none.
        if (QFile::encodeName(decoded) != name) {
            if (undecodable)
                *undecodable << prefix + decoded;
            continue;
        }
        files << prefix + decoded;
    }
    SortAsFileManager(files);
    return files;
}
