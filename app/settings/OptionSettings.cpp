/*
 * Maps the option keys to a TOptionValues and back. Without a settings file, ReadOptionSettings
 * writes and returns the defaults. Otherwise it reads each key inside one batch and repairs any
 * unusable value. ValuesOf converts text to values for both paths, always in the same key order.
 */
#include "app/settings/OptionSettings.h"

#include <algorithm>
#include <functional>

namespace {
using namespace SettingKeys;

// The values from each key's text, asked for in the reading order. Every
// text is one the key accepts, so the digits map straight across.
TOptionValues ValuesOf(const std::function<QString(const TSettingKey&)>& textOf)
{
    TOptionValues values;
    values.ThreadCount = textOf(ThreadCount);
    values.AfterDone = static_cast<TAfterDone>(textOf(AfterDone).toInt());
    values.ThreadPriority = static_cast<TThreadPriority>(textOf(ThreadPriority).toInt());
    // The text is inverted here: "0" means overwrite, so the default "1" gives false.
    values.Overwrite = textOf(OverwriteFile) == QLatin1String("0");
    values.ShowPreview = textOf(ShowPreview) == QLatin1String("1");
    return values;
}
}  // namespace

int ThreadCountItem(const QString& threadCount)
{
    // "0" and "1" both give item 0, and "19" gives item 18. Text that is not a number gives toInt
    // 0, so it also lands on item 0.
    return std::max(threadCount.toInt(), 1) - 1;
}

TOptionValues ReadOptionSettings(TSettings& settings)
{
    if (!TSettings::FileExists()) {
        // ThreadCount is always set by ValuesOf, so the default "0" is written along with the
        // other keys.
        TOptionValues defaults = ValuesOf([](const TSettingKey& key) { return key.Default(); });
        WriteOptionSettings(settings, defaults);
        return defaults;
    }
    // The batch serves all five reads and any repair writes, which reach the disk once when it
    // ends.
    TSettings::TBatch batch(settings);
    return ValuesOf([&](const TSettingKey& key) { return settings.ReadOrRepair(key); });
}

void WriteOptionSettings(TSettings& settings, const TOptionValues& values)
{
    TSettings::TBatch batch(settings);
    if (values.ThreadCount)
        settings.Write(ThreadCount, *values.ThreadCount);
    settings.Write(AfterDone, QString::number(static_cast<int>(values.AfterDone)));
    settings.Write(ShowPreview, values.ShowPreview ? QStringLiteral("1") : QStringLiteral("0"));
    settings.Write(ThreadPriority, QString::number(static_cast<int>(values.ThreadPriority)));
    settings.Write(OverwriteFile, values.Overwrite ? QStringLiteral("0") : QStringLiteral("1"));
}
