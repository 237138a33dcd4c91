#include "vcl/files/IniFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>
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

QByteArrayList ReadLines(const QString& fileName)
{
    QByteArray bytes = ReadBytes(fileName);
    if (bytes.isEmpty())
        return {};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QByteArrayList lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The bytes as text, or nullopt when they are not UTF-8.
std::optional<QString> TextOf(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The section name of a header line "[name]", or nullopt. Names are looked
// up as text: bytes that are not UTF-8 match no name the program asks for.
std::optional<QString> SectionOf(const QByteArray& line)
{
    const QString trimmed = QString::fromUtf8(line).trimmed();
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

TSectionSpan FindSection(const QByteArrayList& lines, const QString& section)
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

// A key's line as found: its index, or -1, and its value's text, none when
// the value is not UTF-8.
struct TKeyLine {
    qsizetype Index = -1;
    std::optional<QString> Value;
};

TKeyLine FindKey(const QByteArrayList& lines, const TSectionSpan& span, const QString& key)
{
    for (qsizetype i = span.Header + 1; i < span.End; ++i) {
        const QByteArray& line = lines[i];
        if (line.trimmed().startsWith(';'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || !SameName(QString::fromUtf8(line.left(equals)).trimmed(), key))
            continue;
        TKeyLine found{i, TextOf(QByteArrayView(line).sliced(equals + 1))};
        if (found.Value)
            *found.Value = found.Value->trimmed().left(MaxValueLength);
        return found;
    }
    return {};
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
void ReplaceFile(const QString& fileName, const QByteArrayList& lines)
{
    const QByteArray bytes = lines.join('\n') + '\n';
    // A file that large is not read again (it would be set aside).
    if (bytes.size() > TIniFile::MaxFileSize)
        WriteFailed(fileName);
    QByteArray temporary = QFile::encodeName(fileName) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        WriteFailed(fileName);
    // mkstemp makes the file private; keep the old file's permissions, but
    // never write a file that its owner cannot read back.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(fileName).constData(), &old) == 0
                            ? (old.st_mode & 07777) | S_IRUSR | S_IWUSR
                            : 0644;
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
    const QByteArray name = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || st.st_size > MaxFileSize)
        return true;
    // A regular file: opening it does not wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    ::close(fd);
    return false;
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
    const std::optional<QByteArrayList> lines = std::exchange(FLines, std::nullopt);
    if (lines && FChanged)
        ReplaceFile(FFileName, *lines);
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const
{
    const QByteArrayList lines = FLines ? *FLines : ReadLines(FFileName);
    const TSectionSpan span = FindSection(lines, section);
    if (span.Header < 0)
        return defaultValue;
    return FindKey(lines, span, key).Value.value_or(defaultValue);
}

std::optional<QString> TIniFile::ReadValue(const QString& section, const QString& key,
                                           bool* notText) const
{
    const QByteArrayList lines = FLines ? *FLines : ReadLines(FFileName);
    const TSectionSpan span = FindSection(lines, section);
    const TKeyLine found = span.Header >= 0 ? FindKey(lines, span, key) : TKeyLine{};
    if (notText)
        *notText = found.Index >= 0 && !found.Value;
    if (!found.Value || found.Value->isEmpty() || *found.Value == MissingMark)
        return std::nullopt;
    return found.Value;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break (possible in a Linux folder name) would split the entry and
    // could forge other keys: refuse it and keep the file as it is.
    for (const QString* text : {&section, &key, &value})
        if (text->contains(QLatin1Char('\n')) || text->contains(QLatin1Char('\r')))
            WriteFailed(FFileName);
    QByteArrayList lines = FLines ? *FLines : ReadLines(FFileName);
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const TSectionSpan span = FindSection(lines, section);
    if (span.Header < 0) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QByteArray();
        lines << '[' + section.toUtf8() + ']' << entry;
    } else if (const qsizetype at = FindKey(lines, span, key).Index; at >= 0) {
        lines[at] = lines[at].left(lines[at].indexOf('=')).trimmed() + '=' + value.toUtf8();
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
    ReplaceFile(FFileName, lines);
}
