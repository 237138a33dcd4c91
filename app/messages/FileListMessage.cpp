/*
 * Joins a heading and one entry per file, with blank lines between them, into one message text;
 * each reason goes through ReasonText, and the list stops after ShownFiles entries.
 */
#include "app/messages/FileListMessage.h"

#include <QStringList>

#include "app/messages/ReasonText.h"

namespace {

constexpr size_t ShownFiles = 10;

QString ReasonOf(const TFileReason& file)
{
    const QString own = file.File + QStringLiteral(": ");
    // With File "D:/a.mp4" and Reason "D:/a.mp4: bad data", only "bad data" goes to ReasonText.
    return ReasonText(!file.File.isEmpty() && file.Reason.startsWith(own)
                          ? file.Reason.mid(own.size())
                          : file.Reason,
                      file.Kind);
}

}  // namespace

QString FileListMessage(const QString& heading, const std::vector<TFileReason>& files)
{
    QStringList parts{heading};
    for (size_t index = 0; index < files.size() && index < ShownFiles; ++index) {
        const TFileReason& file = files[index];
        parts << (file.File.isEmpty() ? ReasonText(file.Reason, file.Kind)
                                      : file.File + QLatin1Char('\n') + ReasonOf(file));
    }
    // For 13 files, ten are listed and this line counts the other 3.
    if (files.size() > ShownFiles)
        parts << QStringLiteral("……还有%1个文件").arg(files.size() - ShownFiles);
    return parts.join(QStringLiteral("\n\n"));
}
