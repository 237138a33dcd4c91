/*
 * Builds the sentences the user sees about settings-file problems. Each fills fixed templates
 * through QString::arg with the file name, the set-aside name, or a key's section, name and
 * default.
 */
#include "app/settings/SettingsNotices.h"

QString SetAsideNotice(const QString& fileName, const QString& setAsideAs)
{
    return QStringLiteral("设置文件“%1”无法使用（不是普通文件、无法读取或大于1 MiB），"
                          "已原样改名为“%2”；程序改用默认设置。")
        .arg(fileName, setAsideAs);
}

QString KeptFileNotice(const QString& fileName)
{
    return QStringLiteral("设置文件“%1”无法使用，也无法改名，已原样保留；"
                          "程序这次使用默认设置，设置的更改不会保存。")
        .arg(fileName);
}

QString WriteFailedNotice(const QString& fileName)
{
    return QStringLiteral("无法写入设置文件“%1”：程序这次使用默认设置，设置的更改不会保存。")
        .arg(fileName);
}

// The four arguments fill %1 to %4 in order.
QString NotTextNotice(const QString& fileName, const QString& section, const QString& key,
                      const QString& fallback)
{
    return QStringLiteral("设置文件“%1”中 [%2] %3 的值不是有效的文本，已改用默认值“%4”。")
        .arg(fileName, section, key, fallback);
}
