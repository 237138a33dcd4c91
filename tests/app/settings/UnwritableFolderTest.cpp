// A program folder that cannot be written (a system install): start-up still
// completes with the defaults in memory, raises nothing, reports the failed
// write once and leaves the folder as it was.
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "tests/app/support/SettingsFolder.h"
#include "tests/app/support/StartUp.h"
#include "tests/app/support/Unwritable.h"

namespace {
using UnwritableFolder = TSettingsFolder;

TEST_F(UnwritableFolder, StartUpUsesTheDefaultsAndReportsOneFailedWrite)
{
    const QString output = QDir::homePath() + "/Morvik视频软件/输出";
    // Skin is the index expected after start-up.
    const struct {
        const char* Name;
        std::optional<QByteArray> Stored;
        int Skin;
    } cases[] = {
        // Without a file the skin stays as it was.
        {"no settings file", std::nullopt, 1},
        {"unusable values",
         "[OutPath]\nOutPath=C:\\x\n[Skin]\nSetSkin=abc\n[Options]\nThread_Count=25\n"
         "After_Done=7\nShow_Preview=yes\nThread_Priority=9\nOverwrite_File=2\n",
         0},
    };
    for (const auto& c : cases) {
        // Each case starts from no file, or from its own stored text.
        QFile::remove(IniPath());
        if (c.Stored)
            Put(*c.Stored);
        const QByteArray before = Contents();
        // A separate TSettings collects every reported message, so the test can count failed
        // writes.
        TSettings readOnly;
        QStringList failures;
        readOnly.SetOnReport([&](const QString& message) { failures << message; });
        // The optional lets the start-up be built inside the guard's block and still be used after
        // the guard is gone.
        std::optional<TStartUp> startUp;
        {
            // The program folder is unwritable only for this block, while the start-up runs.
            TUnwritable guard(program);
            EXPECT_NO_THROW(startUp.emplace(readOnly)) << c.Name;
        }
        ASSERT_TRUE(startUp) << c.Name;
        // Several keys were repaired, yet exactly one failure message is reported.
        EXPECT_EQ(failures, QStringList{"Unable to write to " + IniPath()}) << c.Name;
        EXPECT_EQ(startUp->OutputFolder, output) << c.Name;
        EXPECT_TRUE(QFileInfo(output).isDir()) << c.Name;
        EXPECT_EQ(startUp->Skin.SkinIndex(), c.Skin) << c.Name;
        const TForm5& dialog = *startUp->Dialog;
        // These are the in-memory defaults: normal priority, open the folder when done, no
        // overwriting, one file at a time, no preview.
        EXPECT_EQ(dialog.ChosenThreadPriority(), TThreadPriority::tpNormal) << c.Name;
        EXPECT_EQ(dialog.AfterDoneChoice(), TAfterDone::adOpenFolder) << c.Name;
        EXPECT_FALSE(dialog.OverwriteOutput()) << c.Name;
        EXPECT_EQ(dialog.FilesAtOnce(), 1) << c.Name;
        EXPECT_FALSE(startUp->DURUR.Preview()) << c.Name;
        // The file's bytes are unchanged, and the folder holds nothing new.
        EXPECT_EQ(Contents(), before) << c.Name;
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  c.Stored ? QStringList{"option.ini"} : QStringList{})
            << c.Name;
    }
}
}  // namespace
