#include "vcl/pictures/SnapshotFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"

TSnapshotFile::TSnapshotFile(const QString& fileName)
    // "x": created exclusively, so an existing file (or link) is never
    // overwritten, also when it appears after the name was chosen.
    : FFileName(fileName), FHandle(std::fopen(QFile::encodeName(fileName).constData(), "wbx"))
{
    if (!FHandle)
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
}

TSnapshotFile::~TSnapshotFile()
{
    // Still open: the writer failed, so no half-written picture stays behind.
    if (FHandle) {
        std::fclose(FHandle);
        std::remove(QFile::encodeName(FFileName).constData());
    }
}

void TSnapshotFile::Finish()
{
    const bool failed = std::ferror(FHandle) != 0;
    const int closed = std::fclose(FHandle);
    FHandle = nullptr;
    if (failed || closed != 0) {
        std::remove(QFile::encodeName(FFileName).constData());
        Fail(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
    }
}

void TSnapshotFile::Fail(const QString& reason) const
{
    throw Exception(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, reason).toStdString());
}
