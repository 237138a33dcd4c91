// INI file: names without case, trimmed values, the "Error" convention, a
// hand edit seen at the next read, writes in place, values that are no text,
// permissions, and an interrupted write that leaves the old file whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/Exceptions.h"
#include "vcl/files/IniFile.h"

namespace {
// ini is built from path, and path from dir, so the declaration order matters. The file itself
// does not exist until a test writes it.
class IniFile : public ::testing::Test {
protected:
    // Put writes the bytes directly, bypassing TIniFile, as a hand edit would.
    void Put(const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray Contents() const
    {
        QFile file(path);
        // An empty result stands for a missing or unreadable file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString path = dir.filePath("option.ini");
    TIniFile ini{path};
};

TEST_F(IniFile, ReadsWithoutCaseTrimmedAndWithTheMissingConvention)
{
    // The text mixes CRLF and LF line ends and has a comment, spaces around keys and values, a key
    // without "=" and a second section whose name differs only in case.
    Put("; comment\n"
        "[OutPath]\r\n"
        "OutPath = /home/u/Morvik视频软件/输出  \r\n"
        "[Skin]\n"
        "SetSkin=Error\n"
        "[Options]\n"
        "Thread_Count=\n"
        "After_Done\n"
        "  Show_Preview  =1\n"
        "[options]\n"
        "Thread_Priority=2\n");
    const struct {
        const char* Section;
        const char* Key;
        QString Raw;                   // ReadString with the default "Error"
        std::optional<QString> Value;  // ReadValue
    } cases[] = {
        {"OutPath", "OutPath", "/home/u/Morvik视频软件/输出", "/home/u/Morvik视频软件/输出"},
        {"OUTPATH", "outpath", "/home/u/Morvik视频软件/输出", "/home/u/Morvik视频软件/输出"},
        {"Skin", "SetSkin", "Error", std::nullopt},        // stored "Error" counts as missing
        {"Options", "Thread_Count", "", std::nullopt},     // empty counts as missing
        {"Options", "After_Done", "Error", std::nullopt},  // a line without "="
        {"options", "show_preview", "1", "1"},
        {"Options", "Thread_Priority", "Error", std::nullopt},  // only the first section counts
        {"SnapShot", "Dir", "Error", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "Error"), c.Raw) << c.Section << "/" << c.Key;
        EXPECT_EQ(ini.ReadValue(c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;
    }
}

TEST_F(IniFile, MissingFileGivesTheDefaultAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ(ini.ReadString("OutPath", "OutPath", "Error"), "Error");
    ini.WriteString("OutPath", "OutPath", "/home/u/out");
    ini.WriteString("Skin", "SetSkin", "0");
    ini.WriteString("Options", "Thread_Count", "0");
    ini.WriteString("Options", "After_Done", "0");
    // A new file gets its sections in the order they were first written, with one blank line
    // between them, keys in write order and no spaces around "=".
    EXPECT_EQ(Contents(), "[OutPath]\nOutPath=/home/u/out\n\n[Skin]\nSetSkin=0\n\n"
                          "[Options]\nThread_Count=0\nAfter_Done=0\n");
}

TEST_F(IniFile, WritesReplaceInPlaceAndKeepEverythingElse)
{
    Put("; kept\n[Skin]\nsetskin = 3\nOther=x\n\n[Options]\nA=1\n");
    ini.WriteString("SKIN", "SetSkin", "4");
    ini.WriteString("Skin", "New", "y");
    ini.WriteString("Options", "B", "2");
    // The matched key keeps its stored spelling but loses the spaces around "=". New keys go after
    // the last key of their section, before the blank line, and the comment stays.
    EXPECT_EQ(Contents(), "; kept\n[Skin]\nsetskin=4\nOther=x\nNew=y\n\n[Options]\nA=1\nB=2\n");
}

TEST_F(IniFile, AValueThatIsNoTextIsMissingAndWritesKeepItsBytes)
{
    // A folder in GBK, a comment in Latin-1: neither is UTF-8.
    const QByteArray comment = "; caf\xE9\n";
    Put(comment + "[OutPath]\nOutPath=/tmp/\xCA\xE4\xB3\xF6\n[Skin]\nSetSkin=3\n");
    bool notText = false;
    // The flag tells a value that cannot be decoded apart from a missing one; it is false for a
    // valid value and for a missing key.
    EXPECT_EQ(ini.ReadValue("OutPath", "OutPath", &notText), std::nullopt);
    EXPECT_TRUE(notText);
    EXPECT_EQ(ini.ReadString("OutPath", "OutPath", "Error"), "Error");
    EXPECT_EQ(ini.ReadValue("Skin", "SetSkin", &notText), "3");
    EXPECT_FALSE(notText);
    EXPECT_EQ(ini.ReadValue("Skin", "Missing", &notText), std::nullopt);
    EXPECT_FALSE(notText);

    // Writing another key leaves the undecodable bytes and the comment as they were; writing that
    // key replaces its bytes.
    ini.WriteString("Skin", "SetSkin", "4");
    EXPECT_EQ(Contents(),
              comment + "[OutPath]\nOutPath=/tmp/\xCA\xE4\xB3\xF6\n[Skin]\nSetSkin=4\n");
    ini.WriteString("OutPath", "OutPath", "/home/u/输出");
    EXPECT_EQ(Contents(), comment + "[OutPath]\nOutPath=/home/u/输出\n[Skin]\nSetSkin=4\n");
}

TEST_F(IniFile, AWriteKeepsThePermissionsAndTheOwnersRightToReadAndWrite)
{
    const struct {
        mode_t Before;
        mode_t After;
    } cases[] = {{0640, 0640}, {0444, 0644}, {0, 0600}};
    for (const auto& c : cases) {
        Put("[Skin]\nSetSkin=1\n");
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.Before), 0);
        ini.WriteString("Skin", "SetSkin", "2");
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        // The 07777 mask keeps the special bits and the permission bits and drops the file type.
        EXPECT_EQ(st.st_mode & 07777, c.After) << std::oct << c.Before;
    }
}

TEST_F(IniFile, AHandEditIsSeenByTheNextRead)
{
    // Reads are not cached, so the external edit below is seen by the next read.
    ini.WriteString("SnapShot", "Picture", "PNG");
    EXPECT_EQ(ini.ReadString("SnapShot", "Picture", "Error"), "PNG");
    Put("[SnapShot]\nPicture=TIFF\n");
    EXPECT_EQ(ini.ReadString("SnapShot", "Picture", "Error"), "TIFF");
}

TEST_F(IniFile, LongValuesAreCutTo2047Characters)
{
    const QString value(3000, QLatin1Char('a'));
    ini.WriteString("SnapShot", "Dir", value);
    // 3000 characters are written, but only the first 2047 are read back.
    EXPECT_EQ(ini.ReadString("SnapShot", "Dir", "Error"), value.left(2047));
}

TEST_F(IniFile, AnInterruptedWriteLeavesTheOldFileWhole)
{
    const QByteArray old = "[OutPath]\nOutPath=/home/u/out\n";
    Put(old);
    // The file size limit stops the write halfway, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the size limit, SIGXFSZ would end the process. Ignoring it makes the write fail with an
    // error instead, and the old handler is restored afterwards.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4096 bytes is less than the 8000-character value, so the write must fail partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        ini.WriteString("OutPath", "OutPath", QString(8000, QLatin1Char('x')));
        ADD_FAILURE() << "the write should fail";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + path.toStdString());
    }
    // The limit is restored before the checks that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(Contents(), old);
    // No partly written temporary file is left beside the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"option.ini"});
}

TEST_F(IniFile, WritesThatCannotBeDoneAreReportedAndChangeNothing)
{
    const QByteArray old = "[OutPath]\nOutPath=/home/u/out\n";
    Put(old);
    // The parent folder does not exist, so this file cannot be created.
    TIniFile nowhere(dir.filePath("missing/option.ini"));
    const struct {
        const char* Name;
        TIniFile* File;
        QString Section;
        QString Key;
        QString Value;
    } cases[] = {
        {"missing folder", &nowhere, "Skin", "SetSkin", "0"},
        {"line break in a folder name", &ini, "OutPath", "OutPath", "/tmp/a\n[Skin]\nSetSkin=6"},
        {"carriage return in a key", &ini, "OutPath", "Out\rPath", "x"},
    };
    for (const auto& c : cases) {
        try {
            c.File->WriteString(c.Section, c.Key, c.Value);
            ADD_FAILURE() << c.Name;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Unable to write to " + c.File->FileName().toStdString())
                << c.Name;
        }
    }
    // None of the three failures touched the existing file.
    EXPECT_EQ(Contents(), old);
}
}  // namespace
