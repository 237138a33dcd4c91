// A program folder that cannot be written (a system install): start-up still
// completes with the defaults in memory, raises nothing, reports the failed
// write once and leaves the folder as it was.
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/app/settings/SettingsFolder.h"
#include "tests/app/settings/StartUp.h"

namespace {
// Read-only mode bits; as root they stop nothing, so the file size limit
// makes every write of a byte fail as well.
class TUnwritable {
public:
    explicit TUnwritable(const QString& folder) : FFolder(QFile::encodeName(folder))
    {
        ::chmod(FFolder.constData(), 0555);
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = FSaved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~TUnwritable()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
        ::chmod(FFolder.constData(), 0755);
    }
    TUnwritable(const TUnwritable&) = delete;
    TUnwritable& operator=(const TUnwritable&) = delete;

private:
    QByteArray FFolder;
    rlimit FSaved{};
    void (*FHandler)(int) = nullptr;
};

using UnwritableFolder = TSettingsFolder;

TEST_F(UnwritableFolder, StartUpUsesTheDefaultsAndReportsOneFailedWrite)
{
    const QString output = QDir::homePath() + "/Morvik视频软件/输出";
    const struct {
        const char* Name;
        std::optional<QByteArray> Stored;
        int Skin;
    } cases[] = {
        // Without a file the skin stays as it was.
        {"no settings file", std::nullopt, 1},
        {"unusable values",
         "[OutPath]\nOutPath=C:\\x\n[Skin]\nSetSkin=abc\n[Options]\nThread_Count=5\n"
         "After_Done=7\nShow_Preview=yes\nThread_Priority=9\nOverwrite_File=2\n",
         0},
    };
    for (const auto& c : cases) {
        QFile::remove(IniPath());
        if (c.Stored)
            Put(*c.Stored);
        const QByteArray before = Contents();
        TSettings readOnly;
        QStringList failures;
        readOnly.SetOnWriteFailure([&](const QString& message) { failures << message; });
        std::optional<TStartUp> startUp;
        {
            TUnwritable guard(program);
            EXPECT_NO_THROW(startUp.emplace(readOnly)) << c.Name;
        }
        ASSERT_TRUE(startUp) << c.Name;
        EXPECT_EQ(failures, QStringList{"Unable to write to " + IniPath()}) << c.Name;
        EXPECT_EQ(startUp->OutputFolder, output) << c.Name;
        EXPECT_TRUE(QFileInfo(output).isDir()) << c.Name;
        EXPECT_EQ(startUp->Skin.SkinIndex(), c.Skin) << c.Name;
        const TForm5& dialog = *startUp->Dialog;
        EXPECT_EQ(dialog.ChosenThreadPriority(), TThreadPriority::tpNormal) << c.Name;
        EXPECT_EQ(dialog.AfterDoneChoice(), TAfterDone::adOpenFolder) << c.Name;
        EXPECT_FALSE(dialog.OverwriteOutput()) << c.Name;
        EXPECT_EQ(dialog.FilesAtOnce(), 1) << c.Name;
        EXPECT_FALSE(startUp->DURUR.Preview()) << c.Name;
        EXPECT_EQ(Contents(), before) << c.Name;
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  c.Stored ? QStringList{"option.ini"} : QStringList{})
            << c.Name;
    }
}
}  // namespace
