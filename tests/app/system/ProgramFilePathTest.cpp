// Opening a file of the program's own: only regular files that stay inside the
// program folder once links are resolved.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/system/ProgramFilePath.h"

// Builds a program folder holding a page, with a file outside it, a link to that outside file, a
// link to the page and a link back up to the root. It then checks that ProgramFilePath gives the
// page's canonical path only for relative paths that reach a regular file inside the folder once
// links are resolved. Paths through "..", through outward links, to folders, to missing files, and
// the empty path all give nothing.
TEST(ProgramFilePath, OnlyRegularFilesInsideTheProgramFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("program/help"));
    const auto touch = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(dir.filePath("program/help/index.html"));
    touch(dir.filePath("outside.html"));
    ASSERT_TRUE(QFile::link(dir.filePath("outside.html"), dir.filePath("program/help/out.html")));
    ASSERT_TRUE(
        QFile::link(dir.filePath("program/help/index.html"), dir.filePath("program/help/in.html")));
    // "up" points at the root, so "up/outside.html" leaves the folder without using "..".
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("program/up")));

    const QString program = dir.filePath("program");
    const QString page = QDir(program).canonicalPath() + "/help/index.html";
    struct TCase {
        const char* Path;
        std::optional<QString> Opens;
    };
    const TCase cases[] = {
        {"help/index.html", page},
        {"help/../help/index.html", page},
        {"help/in.html", page},  // a link to a file inside
        {"help/out.html", std::nullopt},
        {"../outside.html", std::nullopt},
        {"up/outside.html", std::nullopt},
        {"help", std::nullopt},
        {"help/missing.html", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProgramFilePath(program, QString::fromUtf8(c.Path)), c.Opens) << c.Path;
    // Refused even though the absolute path names the page itself.
    EXPECT_EQ(ProgramFilePath(program, page), std::nullopt) << "absolute";
    EXPECT_EQ(ProgramFilePath(dir.filePath("missing"), "help/index.html"), std::nullopt);
}
