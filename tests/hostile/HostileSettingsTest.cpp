// option.ini that is no settings file: a pipe (which would hold start-up in
// open() for ever), a link to a device that never ends, a folder, a file of
// megabytes, or one the user may not read. Start-up sets it aside under
// another name as it is, says so once, and writes a fresh file with its
// defaults. Values that are not UTF-8 text fall back to their defaults and
// are never rewritten as other text. A batch of keys reads the file once
// and writes it once.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <functional>

#include "app/settings/OptionSettings.h"
#include "tests/app/support/OrdinaryUser.h"
#include "tests/app/support/SettingsFolder.h"
#include "tests/app/support/StartUp.h"

namespace {

using HostileSettings = TSettingsFolder;

// Megabytes of noise that a line here and there makes look half like INI.
QByteArray Noise(qsizetype ASize)
{
    QByteArray bytes(ASize, '\0');
    QRandomGenerator random(47);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

}  // namespace

TEST_F(HostileSettings, AFileThatIsNoSettingsFileIsSetAsideAndAFreshOneWritten)
{
    const std::string ini = IniPath().toStdString();
    const struct {
        const char* What;
        std::function<void()> Make;
        std::function<bool(const QString& setAside)> Kept;  // the thing set aside is whole
    } cases[] = {
        {"10 MiB of noise", [this] { Put(Noise(10 << 20)); },
         [](const QString& setAside) {
             QFile file(setAside);
             return file.open(QIODevice::ReadOnly) && file.readAll() == Noise(10 << 20);
         }},
        {"a named pipe", [&ini] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
         [](const QString& setAside) {
             struct stat st {};
             return ::lstat(setAside.toUtf8().constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a link to /dev/zero", [&ini] { std::filesystem::create_symlink("/dev/zero", ini); },
         [](const QString& setAside) {
             return QFileInfo(setAside).symLinkTarget() == "/dev/zero";
         }},
        {"a folder", [&ini] { std::filesystem::create_directory(ini); },
         [](const QString& setAside) { return QFileInfo(setAside).isDir(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Make();
        TSettings hostile;
        QStringList reports;
        hostile.SetOnReport([&](const QString& AMessage) { reports << AMessage; });
        const TStartUp startUp(hostile);
        EXPECT_EQ(startUp.OutputFolder, QDir::homePath() + "/Morvik视频软件/输出");

        const QString setAside = IniPath() + ".unusable";
        ASSERT_EQ(reports, QStringList{IniPath() +
                                       " is not a settings file (not a regular file, not "
                                       "readable, or larger than 1 MiB): set aside as " +
                                       setAside});
        EXPECT_EQ(hostile.TakeNotices().size(), 1);
        ASSERT_TRUE(c.Kept(setAside));
        EXPECT_TRUE(QFileInfo(IniPath()).isFile());
        EXPECT_EQ(Entries().size(), 7u);
        EXPECT_EQ(Stored(SettingKeys::OverwriteFile), "1");
        std::filesystem::remove_all(setAside.toStdString());
        QFile::remove(IniPath());
    }
}

TEST_F(HostileSettings, ABatchReadsTheFileOnceAndWritesItOnce)
{
    Put("[Options]\nAfter_Done=7\n");
    {
        TSettings::TBatch batch(settings);
        EXPECT_EQ(settings.ReadOrRepair(SettingKeys::AfterDone), "0");
        settings.Write(SettingKeys::ShowPreview, "1");
        // Nothing reached the disk yet, and the disk is not read again.
        EXPECT_EQ(Contents(), "[Options]\nAfter_Done=7\n");
        Put("[Options]\nAfter_Done=2\n");
        EXPECT_EQ(settings.Read(SettingKeys::AfterDone), "0");
    }
    EXPECT_EQ(Contents(), "[Options]\nAfter_Done=0\nShow_Preview=1\n");
}

TEST(HostileSettingsFile, AFileTheUserCannotReadIsSetAsideAsItIsAndAFreshOneWritten)
{
    RunAsOrdinaryUser([](const QString& folder) {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", (folder + "/home").toUtf8());
        const QString program = folder + "/program";
        ASSERT_TRUE(QDir().mkpath(program));
        SetProgramFolderForTests(program.toStdString());
        const QString ini = program + "/option.ini";
        const QByteArray original = "[OutPath]\nOutPath=/nowhere/out\n[Skin]\nSetSkin=4\n";
        {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0), 0);

        TSettings settings;
        QStringList reports;
        settings.SetOnReport([&](const QString& AMessage) { reports << AMessage; });
        EXPECT_EQ(settings.ReadFolder(SettingKeys::OutPath),
                  QDir::homePath() + "/Morvik视频软件/输出");
        EXPECT_EQ(settings.ReadOrRepair(SettingKeys::SetSkin), "0");
        ReadOptionSettings(settings);
        const QString setAside = ini + ".unusable";
        EXPECT_EQ(reports, QStringList{ini +
                                       " is not a settings file (not a regular file, not "
                                       "readable, or larger than 1 MiB): set aside as " +
                                       setAside});
        EXPECT_EQ(settings.TakeNotices().size(), 1);

        // The user's file as it was, its mode too; a fresh file the user can
        // read, with every key.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(setAside).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0u);
        ASSERT_EQ(::chmod(QFile::encodeName(setAside).constData(), 0600), 0);
        QFile kept(setAside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), original);
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        const TIniFile fresh(ini);
        EXPECT_EQ(fresh.ReadString("Skin", "SetSkin", "<none>"), "0");
        EXPECT_EQ(fresh.ReadString("Options", "Overwrite_File", "<none>"), "1");

        SetProgramFolderForTests("");
        qputenv("HOME", home);
    });
}

namespace {
// Lines of bytes that are no UTF-8 text, about size bytes in all.
QByteArray NotText(qsizetype ASize)
{
    const QByteArray line = "; " + QByteArray(60, '\xFF') + "\n";
    return line.repeated(ASize / line.size());
}
}  // namespace

TEST_F(HostileSettings, ValuesThatAreNoTextFallBackAndTheFileIsNeverRewrittenAsOtherText)
{
    // "/tmp/输出" in GBK, after 600 KiB of bytes that are no text: written
    // as text, the file would pass 1 MiB.
    const QByteArray gbkFolder = "/tmp/\xCA\xE4\xB3\xF6";
    const QByteArray noise = NotText(600 << 10);
    Put(noise + "[OutPath]\nOutPath=" + gbkFolder + "\n");
    QStringList reports;
    settings.SetOnReport([&](const QString& AMessage) { reports << AMessage; });
    const TStartUp startUp(settings);

    EXPECT_EQ(startUp.OutputFolder, QDir::homePath() + "/Morvik视频软件/输出");
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(gbkFolder)));
    EXPECT_FALSE(QFileInfo::exists(IniPath() + ".unusable"));
    const QByteArray after = Contents();
    EXPECT_TRUE(after.startsWith(noise + "[OutPath]\nOutPath=" +
                                 (QDir::homePath() + "/Morvik视频软件/输出").toUtf8() + "\n"));
    EXPECT_LT(after.size(), TIniFile::MaxFileSize);
    EXPECT_EQ(reports,
              QStringList{IniPath() + ": the value of OutPath/OutPath is not UTF-8 text: its "
                                      "default is used"});
    const QStringList notices = settings.TakeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("[OutPath] OutPath")) << notices[0].toStdString();
}

TEST_F(HostileSettings, AFileTheRepairsWouldTakePast1MiBIsLeftAsItIs)
{
    const QByteArray nearlyFull =
        "; " + QByteArray(TIniFile::MaxFileSize - 20, 'x') + "\n[Skin]\nSetSkin=2\n";
    ASSERT_LE(nearlyFull.size(), TIniFile::MaxFileSize);
    Put(nearlyFull);
    QStringList reports;
    settings.SetOnReport([&](const QString& AMessage) { reports << AMessage; });
    const TStartUp startUp(settings);

    EXPECT_EQ(startUp.Skin.SkinIndex(), 2);
    EXPECT_EQ(Contents(), nearlyFull);
    EXPECT_FALSE(QFileInfo::exists(IniPath() + ".unusable"));
    EXPECT_EQ(reports, QStringList{"Unable to write to " + IniPath()});
}
