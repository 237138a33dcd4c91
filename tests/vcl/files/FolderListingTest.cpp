// Folder listing for adds: regular files only, names without a dot included,
// in the order a file manager shows them.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "vcl/files/FolderListing.h"

namespace {
// Opening for writing creates an empty file, which closes when the QFile goes out of scope.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class FolderListing : public ::testing::Test {
protected:
    // Entries of every kind are created: regular files, one name without a dot, a hidden one, a
    // non-ASCII name with blanks and an upper-case extension, a folder, a FIFO, a link to a
    // regular file, a dangling link, a link to a device and a socket. All are named to match the
    // masks.
    FolderListing()
    {
        Touch(dir.filePath("clip.mp4"));
        Touch(dir.filePath("README"));
        Touch(dir.filePath(".hidden.avi"));
        Touch(dir.filePath("名字 with blanks.AVI"));
        QDir(dir.path()).mkdir("sub.avi");
        mkfifo(QFile::encodeName(dir.filePath("pipe.avi")).constData(), 0600);
        QFile::link(dir.filePath("clip.mp4"), dir.filePath("link.mp4"));
        QFile::link(dir.filePath("gone.mp4"), dir.filePath("broken.mp4"));
        QFile::link("/dev/null", dir.filePath("device.avi"));
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(dir.filePath("socket.avi"));
        // sun_path has a fixed size, so the socket is bound only when the path and its zero
        // terminator fit. The zeroed address supplies the terminator, and bind creates the socket
        // file.
        if (socketPath.size() < static_cast<qsizetype>(sizeof(address.sun_path))) {
            memcpy(address.sun_path, socketPath.constData(),
                   static_cast<size_t>(socketPath.size()));
            bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
    }
    ~FolderListing() override { close(socketFd); }

    // Each result must be a full path inside the folder with no doubled slash, even when the
    // folder ends in "/". The names are sorted so the comparison ignores the listing's own order.
    QStringList Names(const QString& folder, const QString& mask)
    {
        const auto files = GetFilenames(folder, mask);
        EXPECT_TRUE(files.has_value());
        QStringList names;
        for (const QString& file : files.value_or(QStringList{})) {
            EXPECT_TRUE(file.startsWith(dir.path() + "/")) << file.toStdString();
            EXPECT_FALSE(file.contains("//")) << file.toStdString();
            names << QFileInfo(file).fileName();
        }
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    int socketFd = -1;
};

TEST_F(FolderListing, RegularFilesOnly)
{
    // This is the order QStringList::sort gives; the FIFO, folder, socket, device link and
    // dangling link are all left out.
    const QStringList all{".hidden.avi", "README", "clip.mp4", "link.mp4", "名字 with blanks.AVI"};
    const struct {
        QString Folder;
        QString Mask;
        QStringList Expected;
    } cases[] = {
        {dir.path(), "*.*", all},
        {dir.path() + "/", "*.*", all},
        {dir.path(), "*", all},
        {dir.path(), "*.avi", {".hidden.avi", "名字 with blanks.AVI"}},
        {dir.path(), "*.MP4", {"clip.mp4", "link.mp4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.Folder, c.Mask), c.Expected)
            << c.Folder.toStdString() << " " << c.Mask.toStdString();
}

TEST_F(FolderListing, ANameThatIsNotUtf8IsListedApart)
{
    // The raw byte makes this name invalid as UTF-8.
    const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xe9.avi";
    const int fd = open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    QStringList undecodable;
    // The optional list collects names that cannot be decoded, apart from the 5 normal results.
    const auto files = GetFilenames(dir.path(), "*.*", &undecodable);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->size(), 5);
    ASSERT_EQ(undecodable.size(), 1);
    // Only the readable prefix is checked, since the rest of the name cannot be given exactly as
    // text.
    EXPECT_TRUE(undecodable[0].startsWith(dir.path() + "/caf")) << undecodable[0].toStdString();
    // Without a list to take them such names are only left out.
    EXPECT_EQ(GetFilenames(dir.path(), "*.*")->size(), 5);
}

TEST(FolderListingOrder, NamesComeAsAFileManagerShowsThem)
{
    QTemporaryDir dir;
    // The names mix case, numbers with and without a leading zero, and Chinese.
    for (const char* name : {"clip10.avi", "中文.avi", "clip2.avi", "b.avi", "Clip1.avi",
                             "名字.avi", "clip02.avi", "A.avi"})
        Touch(dir.filePath(QString::fromUtf8(name)));
    const struct {
        QLocale Locale;
        QStringList Expected;
    } cases[] = {
        // The tests' C locale: English rules, Chinese by code point.
        {QLocale::c(),
         {"A.avi", "b.avi", "Clip1.avi", "clip02.avi", "clip2.avi", "clip10.avi", "中文.avi",
          "名字.avi"}},
        // Chinese by its reading: míngzi before zhōngwén.
        {QLocale(QLocale::Chinese, QLocale::China),
         {"名字.avi", "中文.avi", "A.avi", "b.avi", "Clip1.avi", "clip02.avi", "clip2.avi",
          "clip10.avi"}},
    };
    for (const auto& c : cases) {
        // The default locale sets the collation GetFilenames uses. It is reset to the system
        // locale after the loop, so later tests are not affected.
        QLocale::setDefault(c.Locale);
        QStringList names;
        // Nothing is sorted here, so this is GetFilenames' own order.
        for (const QString& file : GetFilenames(dir.path(), "*.*").value_or(QStringList{}))
            names << QFileInfo(file).fileName();
        // Equal numbers ("02", "2") go by their characters.
        EXPECT_EQ(names.join(' ').toStdString(), c.Expected.join(' ').toStdString())
            << c.Locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(FolderListing, MissingFolderGivesNoList)
{
    // A folder that does not exist and a path that is a file both give nullopt, which differs from
    // an empty list.
    EXPECT_EQ(GetFilenames(dir.filePath("missing"), "*.*"), std::nullopt);
    EXPECT_EQ(GetFilenames(dir.filePath("clip.mp4"), "*.*"), std::nullopt);
}
}  // namespace
