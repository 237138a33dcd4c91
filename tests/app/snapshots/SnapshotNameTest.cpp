// Snapshot names: the previewed file's name without folder and extension,
// "_", the first free number from 1, the type's extension; anything already
// on the disk under a name (a file of another type does not count) is taken.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/snapshots/SnapshotFiles.h"
#include "tests/app/support/TouchFile.h"

namespace {

TEST(SnapshotName, TheFirstFreeNumberInTheFolder)
{
    struct TCase {
        const char* Previewed;
        TSnapshotType Type;
        std::vector<const char*> Present;
        const char* Expected;
    };
    const TCase cases[] = {
        {"/media/clip.mp4", TSnapshotType::stPNG, {}, "clip_1.png"},
        {"/media/clip.mp4", TSnapshotType::stPNG, {"clip_1.png", "clip_3.png"}, "clip_2.png"},
        {"/media/clip.mp4",
         TSnapshotType::stBMP,
         {"clip_1.bmp", "clip_2.bmp", "clip_3.bmp", "clip_4.bmp", "clip_5.bmp", "clip_6.bmp",
          "clip_7.bmp", "clip_8.bmp", "clip_9.bmp"},
         "clip_10.bmp"},
        // Another type's file and another stem do not take the name.
        {"/media/clip.mp4", TSnapshotType::stJPG, {"clip_1.bmp", "clip2_1.jpg"}, "clip_1.jpg"},
        // A folder takes the name too.
        {"/media/clip.mp4", TSnapshotType::stGIF, {"clip_1.gif/"}, "clip_2.gif"},
        // Only the last extension goes.
        {"/media/my.clip.avi", TSnapshotType::stBMP, {}, "my.clip_1.bmp"},
        {"/媒体/中文 名字:1.avi", TSnapshotType::stPNG, {"中文 名字:1_1.png"}, "中文 名字:1_2.png"},
        {"/media/noextension", TSnapshotType::stBMP, {}, "noextension_1.bmp"},
    };
    for (const TCase& c : cases) {
        QTemporaryDir dir;
        for (const char* name : c.Present) {
            const QString present = QString::fromUtf8(name);
            if (present.endsWith(QLatin1Char('/')))
                ASSERT_TRUE(QDir(dir.path()).mkdir(present.chopped(1)));
            else
                Touch(dir.filePath(present));
        }
        EXPECT_EQ(FirstFreeSnapshotName(dir.path(), QString::fromUtf8(c.Previewed), c.Type),
                  dir.filePath(QString::fromUtf8(c.Expected)))
            << c.Previewed << " " << c.Expected;
    }
}

TEST(SnapshotName, ABrokenLinkTakesTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath("clip_1.png")));
    EXPECT_EQ(
        FirstFreeSnapshotName(dir.path(), QStringLiteral("/m/clip.avi"), TSnapshotType::stPNG),
        dir.filePath(QStringLiteral("clip_2.png")));
}

TEST(SnapshotName, TypesAreStoredByExactName)
{
    const std::pair<const char*, std::optional<TSnapshotType>> values[] = {
        {"BMP", TSnapshotType::stBMP}, {"JPG", TSnapshotType::stJPG},
        {"GIF", TSnapshotType::stGIF}, {"PNG", TSnapshotType::stPNG},
        {"bmp", std::nullopt},         {"png", std::nullopt},
        {"TIFF", std::nullopt},        {"", std::nullopt},
        {"JPEG", std::nullopt},
    };
    for (const auto& [value, type] : values) {
        EXPECT_EQ(SnapshotTypeOf(QString::fromLatin1(value)), type) << value;
        if (type) {
            EXPECT_EQ(SnapshotTypeName(*type), QString::fromLatin1(value));
        }
    }
}

}  // namespace
