/*
 * Resolves a path under a folder with links followed, and accepts only an existing regular file
 * whose resolved path stays inside the resolved folder.
 */
#include "app/system/ProgramFilePath.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> ProgramFilePath(const QString& folder, const QString& relativePath)
{
    if (relativePath.isEmpty() || !QDir::isRelativePath(relativePath))
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QFileInfo file(QDir(root).filePath(relativePath));
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    // The added slash stops a sibling such as /a/bc from passing as inside /a/b.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path;
}
