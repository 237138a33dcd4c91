/*
 * Defines each option.ini key with its section, its name, a function that makes its default and a
 * check on stored text. TSettings calls Accepts to judge a stored value, and Default when it must
 * repair one. The default folders are built from the home folder at each call. The fixed-set
 * checks compare exact text, so " 1" or "1 " is rejected.
 */
#include "app/settings/SettingKeys.h"

#include <QDir>

#include "vcl/skins/Skins.h"

namespace {
QString ProductFolder()
{
    return QDir::homePath() + QStringLiteral("/Morvik视频软件");
}

QString Zero()
{
    return QStringLiteral("0");
}
QString One()
{
    return QStringLiteral("1");
}
QString Three()
{
    return QStringLiteral("3");
}
QString Bmp()
{
    return QStringLiteral("BMP");
}

// A Windows path such as "C:\x" is not absolute here and would make a
// folder of that literal name.
bool AbsoluteFolder(const QString& value)
{
    return value.startsWith(QLatin1Char('/'));
}

bool SkinIndex(const QString& value)
{
    bool ok = false;
    const int index = value.toInt(&ok, 10);
    // The range follows SkinCount at the time of the call. With 5 skins, "0" to "4" pass and "5"
    // is repaired to the default "0".
    return ok && index >= 0 && index < SkinCount();
}

bool OneOf(const QString& value, std::initializer_list<const char*> accepted)
{
    for (const char* text : accepted)
        if (value == QLatin1String(text))
            return true;
    return false;
}

bool PictureType(const QString& value)
{
    return OneOf(value, {"BMP", "JPG", "GIF", "PNG"});
}
bool ZeroOrOne(const QString& value)
{
    return OneOf(value, {"0", "1"});
}
bool ZeroToThree(const QString& value)
{
    return OneOf(value, {"0", "1", "2", "3"});
}
// A number of files at once as the options dialog writes it, "1" to "19",
// or the default "0".
bool ZeroToNineteen(const QString& value)
{
    bool ok = false;
    const int count = value.toInt(&ok, 10);
    // Converting the number back to text and comparing rejects forms that toInt accepts but the
    // dialog never writes, such as "05".
    return ok && count >= 0 && count <= 19 && value == QString::number(count);
}
}  // namespace

QString DefaultOutputFolder()
{
    return ProductFolder() + QStringLiteral("/输出");
}

QString DefaultSnapshotFolder()
{
    return ProductFolder() + QStringLiteral("/快照");
}

namespace SettingKeys {
const TSettingKey OutPath{"OutPath", "OutPath", DefaultOutputFolder, AbsoluteFolder};
const TSettingKey SetSkin{"Skin", "SetSkin", Zero, SkinIndex};
const TSettingKey SnapShotDir{"SnapShot", "Dir", DefaultSnapshotFolder, AbsoluteFolder};
const TSettingKey Picture{"SnapShot", "Picture", Bmp, PictureType};
const TSettingKey ThreadCount{"Options", "Thread_Count", Zero, ZeroToNineteen};
const TSettingKey AfterDone{"Options", "After_Done", Zero, ZeroToThree};
const TSettingKey ShowPreview{"Options", "Show_Preview", Zero, ZeroOrOne};
// ThreadPriority defaults to "3" (normal) and OverwriteFile to "1" (new numbered name), the same
// as the TOptionValues member defaults.
const TSettingKey ThreadPriority{"Options", "Thread_Priority", Three, ZeroToThree};
const TSettingKey OverwriteFile{"Options", "Overwrite_File", One, ZeroOrOne};

}  // namespace SettingKeys
