/*
 * Reads and writes option.ini through TIniFile, opening it afresh for each read or write while no
 * TBatch lives. While a batch lives, FBatch serves all reads and holds the writes until the
 * outermost batch ends. Before the file is used, SetAsideUnusableFile moves an unusable file aside
 * or, when it cannot, stops writing. Problems go to Report, which logs a line, queues a user
 * notice and fires the notice callback. FWriteFailureReported, FKeptFileReported and
 * FNotTextReported keep each kind from repeating.
 */
#include "app/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "app/settings/SettingsNotices.h"

#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"
#include "vcl/files/IniFile.h"

namespace {
// Creates the folder with its missing parents. A folder that cannot be made
// is used all the same; whatever then writes into it reports the failure.
void ForceDirectories(const QString& folder)
{
    QDir().mkpath(folder);
}
}  // namespace

QString TSettings::FileName()
{
    return Utf8Text(IncludeTrailingPathDelimiter(ProgramFolder())) + QStringLiteral("option.ini");
}

bool TSettings::FileExists()
{
    return QFileInfo(FileName()).isFile();
}

TSettings::TSettings() = default;
TSettings::~TSettings() = default;

void TSettings::Report(const QString& logLine, const QString& notice) const
{
    if (FOnReport)
        FOnReport(logLine);
    // The notice is queued before FOnNotice runs, so the handler can already take it.
    FNotices << notice;
    if (FOnNotice)
        FOnNotice();
}

QStringList TSettings::TakeNotices()
{
    // Hands out the pending notices and leaves the list empty, so each notice is taken only once.
    return std::exchange(FNotices, {});
}

void TSettings::ReportWriteFailure(const Exception& error)
{
    // Only the first failure in a run is reported. WriteToDisk clears the flag after a successful
    // write, so the next failure reports again.
    if (FWriteFailureReported)
        return;
    FWriteFailureReported = true;
    Report(Utf8Text(error.Message()), WriteFailedNotice(FileName()));
}

template <class TWrite>
void TSettings::WriteToDisk(TWrite&& write)
{
    try {
        write();
        FWriteFailureReported = false;
    } catch (const Exception& error) {
        ReportWriteFailure(error);
    }
}

TSettings::TBatch::TBatch(TSettings& settings) : FSettings(settings)
{
    // Only the outermost batch opens the file; inner batches just raise the depth. The file is
    // checked first, so an unusable one is moved aside before TIniFile reads it.
    if (FSettings.FBatchDepth++ > 0)
        return;
    FSettings.FBatchWritable = FSettings.SetAsideUnusableFile();
    FSettings.FBatch = std::make_unique<TIniFile>(FileName());
    FSettings.FBatch->BeginUpdate();
}

TSettings::TBatch::~TBatch()
{
    if (--FSettings.FBatchDepth > 0)
        return;
    // Taking the file out of FBatch ends the batch state before the write, and the local pointer
    // frees the file on every path, including a throw.
    const std::unique_ptr<TIniFile> file = std::move(FSettings.FBatch);
    // When an unusable file could not be set aside, the buffered changes are dropped.
    if (FSettings.FBatchWritable)
        FSettings.WriteToDisk([&file] { file->EndUpdate(); });
}

bool TSettings::SetAsideUnusableFile() const
{
    const QString fileName = FileName();
    if (!TIniFile::Unusable(fileName))
        return true;
    if (const std::optional<QString> setAside = TIniFile::SetAside(fileName)) {
        Report(fileName +
                   QStringLiteral(" is not a settings file (not a regular file, not readable, "
                                  "or larger than 1 MiB): set aside as ") +
                   *setAside,
               SetAsideNotice(fileName, *setAside));
        return true;
    }
    // Reported once per TSettings, because every read and write outside a batch runs this check
    // again.
    if (!FKeptFileReported) {
        FKeptFileReported = true;
        Report(fileName + QStringLiteral(" is not a settings file and cannot be set aside: it is "
                                         "left as it is"),
               KeptFileNotice(fileName));
    }
    return false;
}

std::optional<QString> TSettings::ReadText(const TSettingKey& key) const
{
    const QLatin1String section(key.Section), name(key.Name);
    bool notText = false;
    std::optional<QString> value;
    if (FBatch) {
        value = FBatch->ReadValue(section, name, &notText);
    } else {
        // The result is ignored here: reading goes ahead whether or not the file was set aside.
        SetAsideUnusableFile();
        value = TIniFile(FileName()).ReadValue(section, name, &notText);
    }
    const QString where = section + QLatin1Char('/') + name;
    // Each section/name pair is reported at most once per TSettings, however often it is read.
    if (notText && !FNotTextReported.contains(where)) {
        FNotTextReported << where;
        Report(FileName() + QStringLiteral(": the value of ") + where +
                   QStringLiteral(" is not UTF-8 text: its default is used"),
               NotTextNotice(FileName(), section, name, key.Default()));
    }
    return value;
}

std::optional<QString> TSettings::Read(const TSettingKey& key) const
{
    std::optional<QString> value = ReadText(key);
    // Missing values and values the key does not accept both become nullopt, so callers handle
    // them the same way.
    if (!value || !key.Accepts(*value))
        return std::nullopt;
    return value;
}

QString TSettings::ReadOrRepair(const TSettingKey& key)
{
    if (const std::optional<QString> value = Read(key))
        return *value;
    const QString fallback = key.Default();
    // A stored After_Done of "7" fails ZeroToThree, so "0" is written back and returned.
    Write(key, fallback);
    return fallback;
}

QString TSettings::ReadFolder(const TSettingKey& key)
{
    const std::optional<QString> stored = Read(key);
    const QString folder = stored.value_or(key.Default());
    // A default folder is made before it is written back.
    ForceDirectories(folder);
    // Only a missing or unusable value is written back. A stored folder is returned as it is, even
    // when it could not be created.
    if (!stored)
        Write(key, folder);
    return folder;
}

void TSettings::Write(const TSettingKey& key, const QString& value)
{
    const QLatin1String section(key.Section), name(key.Name);
    // Inside a batch, the value only changes the buffered file, and a failure here is reported
    // like a failed disk write.
    if (FBatch) {
        // Reaches the disk when the batch ends.
        try {
            FBatch->WriteString(section, name, value);
        } catch (const Exception& error) {
            ReportWriteFailure(error);
        }
        return;
    }
    // Nothing is written while an unusable file stays where it is.
    if (SetAsideUnusableFile())
        WriteToDisk([&] { TIniFile(FileName()).WriteString(section, name, value); });
}

bool TSettings::WriteExistingFolder(const TSettingKey& key, const QString& folder)
{
    // A path that is not an existing folder, such as a file name, is refused without writing.
    if (!QFileInfo(folder).isDir())
        return false;
    Write(key, folder);
    return true;
}
