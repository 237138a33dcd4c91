// option.ini: the first run's keys and their order, the repair of missing and
// unusable values (never a folder named after a Windows path), folders made
// before use, and no caching between reads.
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "tests/app/support/SettingsFolder.h"
#include "tests/app/support/StartUp.h"

namespace {
using SettingsFile = TSettingsFolder;
using TEntries = std::vector<std::pair<QString, QString>>;

TEST_F(SettingsFile, FirstRunWritesEveryKeyInOrder)
{
    // The default output folder lies under the home folder; it is created at start-up, as the
    // isDir check shows.
    const QString output = QDir::homePath() + "/Morvik视频软件/输出";
    {
        // The block ends this start-up before the file is deleted below.
        TStartUp startUp(settings);
        EXPECT_EQ(startUp.OutputFolder, output);
        EXPECT_TRUE(QFileInfo(output).isDir());
        EXPECT_EQ(startUp.Skin.SkinIndex(), 0);
        // The main window's start-up made the file, so the dialog repaired its
        // keys one by one in its reading order.
        EXPECT_EQ(Entries(), (TEntries{
                                 {"OutPath", "OutPath=" + output},
                                 {"Skin", "SetSkin=0"},
                                 {"Options", "Thread_Count=0"},
                                 {"Options", "After_Done=0"},
                                 {"Options", "Thread_Priority=3"},
                                 {"Options", "Overwrite_File=1"},
                                 {"Options", "Show_Preview=0"},
                             }));
    }
    // A dialog that finds no file writes its defaults in the order of OK.
    ASSERT_TRUE(QFile::remove(IniPath()));
    // With the file gone, a new dialog writes its defaults in a different order: Show_Preview
    // comes before Thread_Priority here, but after Overwrite_File in the start-up order.
    TFFmpegVCL DURUR;
    TForm5 dialog(DURUR, settings);
    dialog.Loaded();
    EXPECT_EQ(Entries(), (TEntries{
                             {"Options", "Thread_Count=0"},
                             {"Options", "After_Done=0"},
                             {"Options", "Show_Preview=0"},
                             {"Options", "Thread_Priority=3"},
                             {"Options", "Overwrite_File=1"},
                         }));
}

TEST_F(SettingsFile, MissingAndUnusableValuesAreRepairedEachOnItsOwn)
{
    const QString outputDefault = QDir::homePath() + "/Morvik视频软件/输出";
    const QString snapshotDefault = QDir::homePath() + "/Morvik视频软件/快照";
    const QString chosen = QDir::homePath() + "/chosen/deep/out";
    // Each case starts from a file holding only the key's section with Other=kept, plus the key's
    // line when Stored is set; "05" for ThreadCount is repaired just like "20", so only plain
    // numbers below 20 are kept.
    const struct {
        const TSettingKey& Key;
        std::optional<QString> Stored;  // nullopt: no such line
        QString Expected;               // used and found in the file afterwards
    } cases[] = {
        {SettingKeys::OutPath, std::nullopt, outputDefault},
        {SettingKeys::OutPath, "", outputDefault},
        {SettingKeys::OutPath, "Error", outputDefault},
        {SettingKeys::OutPath, "C:\\Morvik视频软件\\输出", outputDefault},
        {SettingKeys::OutPath, "relative/out", outputDefault},
        {SettingKeys::OutPath, chosen, chosen},
        {SettingKeys::SnapShotDir, "", snapshotDefault},
        {SettingKeys::SnapShotDir, "C:\\x", snapshotDefault},
        {SettingKeys::SetSkin, "abc", "0"},
        {SettingKeys::SetSkin, "7", "0"},
        {SettingKeys::SetSkin, "-1", "0"},
        {SettingKeys::SetSkin, "4", "4"},
        {SettingKeys::Picture, std::nullopt, "BMP"},
        {SettingKeys::Picture, "png", "BMP"},
        {SettingKeys::Picture, "TIFF", "BMP"},
        {SettingKeys::Picture, "JPG", "JPG"},
        {SettingKeys::ThreadCount, "5", "5"},
        {SettingKeys::ThreadCount, "19", "19"},
        {SettingKeys::ThreadCount, "0", "0"},
        {SettingKeys::ThreadCount, "20", "0"},
        {SettingKeys::ThreadCount, "05", "0"},
        {SettingKeys::ThreadCount, "-1", "0"},
        {SettingKeys::ThreadCount, "x", "0"},
        {SettingKeys::AfterDone, "7", "0"},
        {SettingKeys::AfterDone, "2", "2"},
        {SettingKeys::ThreadPriority, "x", "3"},
        {SettingKeys::ThreadPriority, "0", "0"},
        {SettingKeys::OverwriteFile, "2", "1"},
        {SettingKeys::OverwriteFile, "0", "0"},
        {SettingKeys::ShowPreview, "Error", "0"},
        {SettingKeys::ShowPreview, "1", "1"},
    };
    // Each case rewrites the whole file, so no repair can carry over into the next case.
    for (const auto& c : cases) {
        const QString where =
            QString("%1/%2=%3").arg(c.Key.Section, c.Key.Name, c.Stored.value_or("<none>"));
        // Another key in the same section stays as it is.
        QByteArray text = QByteArray("[") + c.Key.Section + "]\nOther=kept\n";
        if (c.Stored)
            text += QByteArray(c.Key.Name) + "=" + c.Stored->toUtf8() + "\n";
        Put(text);
        // Folder keys are recognised by the address of the key object, not by name; ReadFolder is
        // expected to create the folder as well, which the isDir check below confirms.
        const bool isFolder =
            &c.Key == &SettingKeys::OutPath || &c.Key == &SettingKeys::SnapShotDir;
        const QString used = isFolder ? settings.ReadFolder(c.Key) : settings.ReadOrRepair(c.Key);
        EXPECT_EQ(used, c.Expected) << where.toStdString();
        // A plain Read after the repair returns the repaired value, which shows the repair was
        // written to the file.
        EXPECT_EQ(settings.Read(c.Key), c.Expected) << where.toStdString();
        EXPECT_TRUE(Contents().contains("Other=kept\n")) << where.toStdString();
        if (isFolder) {
            EXPECT_TRUE(QFileInfo(c.Expected).isDir()) << where.toStdString();
        }
    }
    // No folder is ever made from a stored path that is not absolute.
    EXPECT_FALSE(QFileInfo::exists("relative"));
    // A folder named after a backslash path would show up as an entry with a backslash in it, so
    // the current, program and home folders are searched for one.
    for (const QString& place : {QDir::currentPath(), program, QDir::homePath()}) {
        for (const QString& entry : QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            EXPECT_FALSE(entry.contains('\\')) << (place + "/" + entry).toStdString();
    }
}

// WriteExistingFolder returns whether it wrote.
TEST_F(SettingsFile, OnlyExistingFoldersAreWritten)
{
    const QString existing = QDir::homePath() + "/picked";
    ASSERT_TRUE(QDir().mkpath(existing));
    EXPECT_TRUE(settings.WriteExistingFolder(SettingKeys::OutPath, existing));
    // The refused write leaves the earlier OutPath line in place, so the file ends with only the
    // two lines that were written.
    EXPECT_FALSE(settings.WriteExistingFolder(SettingKeys::OutPath, existing + "/gone"));
    EXPECT_TRUE(settings.WriteExistingFolder(SettingKeys::SnapShotDir, existing));
    EXPECT_EQ(Entries(),
              (TEntries{{"OutPath", "OutPath=" + existing}, {"SnapShot", "Dir=" + existing}}));
}

TEST_F(SettingsFile, AHandEditBetweenTwoReadsIsSeen)
{
    // Each read goes back to the file: a value written here and then changed by hand is read back
    // as the new value.
    settings.Write(SettingKeys::Picture, "PNG");
    EXPECT_EQ(settings.ReadOrRepair(SettingKeys::Picture), "PNG");
    Put("[SnapShot]\nPicture=GIF\n");
    EXPECT_EQ(settings.ReadOrRepair(SettingKeys::Picture), "GIF");

    // ReadSkinSetting follows hand edits in the same way, applying 5 and then 2.
    TbsSkinData skin;
    Put("[Skin]\nSetSkin=5\n");
    ReadSkinSetting(settings, skin);
    EXPECT_EQ(skin.SkinIndex(), 5);
    Put("[Skin]\nSetSkin=2\n");
    ReadSkinSetting(settings, skin);
    EXPECT_EQ(skin.SkinIndex(), 2);
}
}  // namespace
