#include "app/settings/Settings.h"

#include <QDir>
#include <QFileInfo>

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

std::optional<QString> TSettings::Read(const TSettingKey& key) const
{
    const std::optional<QString> value =
        TIniFile(FileName()).ReadValue(QLatin1String(key.Section), QLatin1String(key.Name));
    if (!value || !key.Accepts(*value))
        return std::nullopt;
    return value;
}

QString TSettings::ReadOrRepair(const TSettingKey& key)
{
    if (const std::optional<QString> value = Read(key))
        return *value;
    const QString fallback = key.Default();
    Write(key, fallback);
    return fallback;
}

QString TSettings::ReadFolder(const TSettingKey& key)
{
    const std::optional<QString> stored = Read(key);
    const QString folder = stored.value_or(key.Default());
    // A default folder is made before it is written back.
    ForceDirectories(folder);
    if (!stored)
        Write(key, folder);
    return folder;
}

void TSettings::Write(const TSettingKey& key, const QString& value)
{
    try {
        TIniFile(FileName())
            .WriteString(QLatin1String(key.Section), QLatin1String(key.Name), value);
        FWriteFailureReported = false;
    } catch (const Exception& error) {
        if (FWriteFailureReported)
            return;
        FWriteFailureReported = true;
        if (FOnWriteFailure)
            FOnWriteFailure(Utf8Text(error.Message()));
    }
}

bool TSettings::WriteExistingFolder(const TSettingKey& key, const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    Write(key, folder);
    return true;
}
