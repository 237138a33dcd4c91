// option.ini that is no settings file: a pipe (which would hold start-up in
// open() for ever), a link to a device that never ends, a folder, or a file
// of megabytes. Start-up sets it aside under another name, says so once,
// and writes a fresh file with its defaults. A batch of keys reads the file
// once and writes it once.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <functional>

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
                                       " is not a settings file (not a regular file, "
                                       "or larger than 1 MiB): set aside as " +
                                       setAside});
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
