#include "vcl/files/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/Exceptions.h"

namespace {
constexpr int MaxValueLength = 2047;
const QString MissingMark = QStringLiteral("Error");

// The file's bytes when it is a regular file of at most MaxFileSize bytes,
// else none; opening never waits for a pipe's writer.
QByteArray ReadBytes(const QString& fileName)
{
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= TIniFile::MaxFileSize) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

QStringList ReadLines(const QString& fileName)
{
    QByteArray bytes = ReadBytes(fileName);
    if (bytes.isEmpty())
        return {};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a header line "[name]", or nullopt.
std::optional<QString> SectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) ||
        !trimmed.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: the header's index and the index past its
// last line, or -1 when the file has no such section.
struct TSectionSpan {
    qsizetype Header = -1;
    qsizetype End = -1;
};

TSectionSpan FindSection(const QStringList& lines, const QString& section)
{
    TSectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name)
            continue;
        if (span.Header >= 0) {
            span.End = i;
            return span;
        }
        if (SameName(*name, section))
            span.Header = i;
    }
    if (span.Header >= 0)
        span.End = lines.size();
    return span;
}

// Index of the key's line within the span, or -1.
qsizetype FindKey(const QStringList& lines, const TSectionSpan& span, const QString& key,
                  QString* value)
{
    for (qsizetype i = span.Header + 1; i < span.End; ++i) {
        const QString& line = lines[i];
        if (line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || !SameName(line.left(equals).trimmed(), key))
            continue;
        if (value)
            *value = line.mid(equals + 1).trimmed().left(MaxValueLength);
        return i;
    }
    return -1;
}

[[noreturn]] void WriteFailed(const QString& fileName)
{
    throw Exception("Unable to write to " + fileName.toStdString());
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Writes the whole text beside the file and renames it over the file, so a
// reader sees either the old file or the new one.
void ReplaceFile(const QString& fileName, const QByteArray& bytes)
{
    QByteArray temporary = QFile::encodeName(fileName) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        WriteFailed(fileName);
    // mkstemp makes the file private; keep the old file's permissions.
    struct stat old {};
    const mode_t mode =
        ::stat(QFile::encodeName(fileName).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::rename(temporary.constData(), QFile::encodeName(fileName).constData()) != 0) {
        ::unlink(temporary.constData());
        WriteFailed(fileName);
    }
}
}  // namespace

bool TIniFile::Unusable(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || st.st_size > MaxFileSize;
}

std::optional<QString> TIniFile::SetAside(const QString& fileName)
{
    for (int number = 1; number < 100; ++number) {
        const QString name = fileName + QStringLiteral(".unusable") +
                             (number > 1 ? QStringLiteral("-%1").arg(number) : QString());
        struct stat st {};
        if (::lstat(QFile::encodeName(name).constData(), &st) == 0)
            continue;
        if (::rename(QFile::encodeName(fileName).constData(),
                     QFile::encodeName(name).constData()) != 0)
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

void TIniFile::BeginUpdate()
{
    FLines = ReadLines(FFileName);
    FChanged = false;
}

void TIniFile::EndUpdate()
{
    const std::optional<QStringList> lines = std::exchange(FLines, std::nullopt);
    if (lines && FChanged)
        ReplaceFile(FFileName, (lines->join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const
{
    const QStringList lines = FLines ? *FLines : ReadLines(FFileName);
    const TSectionSpan span = FindSection(lines, section);
    if (span.Header < 0)
        return defaultValue;
    QString value;
    return FindKey(lines, span, key, &value) >= 0 ? value : defaultValue;
}

std::optional<QString> TIniFile::ReadValue(const QString& section, const QString& key) const
{
    const QString value = ReadString(section, key, MissingMark);
    if (value.isEmpty() || value == MissingMark)
        return std::nullopt;
    return value;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break (possible in a Linux folder name) would split the entry and
    // could forge other keys: refuse it and keep the file as it is.
    for (const QString* text : {&section, &key, &value})
        if (text->contains(QLatin1Char('\n')) || text->contains(QLatin1Char('\r')))
            WriteFailed(FFileName);
    QStringList lines = FLines ? *FLines : ReadLines(FFileName);
    const QString entry = key + QLatin1Char('=') + value;
    const TSectionSpan span = FindSection(lines, section);
    if (span.Header < 0) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else if (const qsizetype at = FindKey(lines, span, key, nullptr); at >= 0) {
        lines[at] = lines[at].left(lines[at].indexOf(QLatin1Char('='))).trimmed() +
                    QLatin1Char('=') + value;
    } else {
        // After the section's last non-blank line.
        qsizetype insertAt = span.End;
        while (insertAt > span.Header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, entry);
    }
    if (FLines) {
        *FLines = std::move(lines);
        FChanged = true;
        return;
    }
    ReplaceFile(FFileName, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}
