// The names FFmpeg is given: local files as absolute "file:" paths, names the
// locale cannot hold through "unicode:utf8:", protocols of the pass-through
// list unchanged, and nothing ever cut.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "engine/common/UnicodeProtocol.h"
#include "tests/engine/common/ScopedLocale.h"

namespace {

std::string CurrentFolder()
{
    char buffer[4096];
    return std::string(getcwd(buffer, sizeof buffer)) + "/";
}

const std::string Chinese = "/data/视频 名字:1.avi";
const std::string German = "/data/Müller.avi";

}  // namespace

TEST(FileName, FormsUnderALatin1Locale)
{
    ScopedLocale latin1("de_DE.ISO-8859-1");
    ASSERT_TRUE(latin1.Active());
    const std::string cwd = CurrentFolder();
    // shown: the file name FromAVFileName gives back.
    const struct {
        std::string name;
        std::string avName;
        std::string shown;
    } cases[] = {
        {German, "file:" + German, German},  // held by Latin-1: the file protocol opens it
        {Chinese, "unicode:utf8:" + Chinese, Chinese},
        {"clip 1.avi", "file:" + cwd + "clip 1.avi", cwd + "clip 1.avi"},
        {"视频.avi", "unicode:utf8:" + cwd + "视频.avi", cwd + "视频.avi"},
        {"http://host/视频.avi", "http://host/视频.avi", "http://host/视频.avi"},
        {"udp://host:1234", "udp://host:1234", "udp://host:1234"},
        {"stream:1234:x", "stream:1234:x", "stream:1234:x"},
        {"unicode:utf8:/a/视频.avi", "unicode:utf8:/a/视频.avi", "/a/视频.avi"},
        // Not on the list (the comparison is case-sensitive): a path.
        {"HTTP://host/视频.avi", "unicode:utf8:" + cwd + "HTTP://host/视频.avi",
         cwd + "HTTP://host/视频.avi"},
        {"file:/a/视频.avi", "unicode:utf8:" + cwd + "file:/a/视频.avi", cwd + "file:/a/视频.avi"},
        {"file:/a/b.avi", "file:" + cwd + "file:/a/b.avi", cwd + "file:/a/b.avi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToAVFileName(c.name).value_or("refused"), c.avName) << c.name;
        EXPECT_EQ(FromAVFileName(c.avName), c.shown) << c.name;
    }
}

TEST(FileName, EveryNameRoundTripsUnderUtf8)
{
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Active());
    EXPECT_FALSE(NeedUnicodeProtocol(Chinese));
    EXPECT_EQ(ToAVFileName(Chinese), "file:" + Chinese);
}

TEST(FileName, LongNamesArePassedWholeOrRefused)
{
    ScopedLocale latin1("de_DE.ISO-8859-1");
    ASSERT_TRUE(latin1.Active());
    // 3,000 bytes: "/" and 999 three-byte characters, with and without the prefix.
    std::string name = "/";
    while (name.size() < 3000)
        name += "视";
    for (const std::string& n : {name, name.substr(0, 1 + 3 * 600)}) {
        const std::optional<std::string> avName = ToAVFileName(n);
        if (avName) {
            EXPECT_LE(avName->size(), MaxAVFileNameLength);
            EXPECT_EQ(FromAVFileName(*avName), n) << "cut";
        }
    }
    EXPECT_FALSE(ToAVFileName(name)) << "longer than the limit";
    EXPECT_TRUE(ToAVFileName(name.substr(0, 1 + 3 * 600)));
    const std::string exact = "/" + std::string(MaxAVFileNameLength - 1 - 5, 'a');  // with "file:"
    EXPECT_EQ(ToAVFileName(exact).value_or("refused").size(), MaxAVFileNameLength);
    EXPECT_FALSE(ToAVFileName(exact + "a"));
}

TEST(FileName, UnicodeURLParts)
{
    EXPECT_FALSE(IsUnicodeURL("unicode:utf8:"));
    EXPECT_TRUE(IsUnicodeURL("unicode:utf8:x"));
    EXPECT_FALSE(IsUnicodeURL("Unicode:utf8:x"));
    // The two leading parts go, whatever they say.
    EXPECT_EQ(UnicodeURLToFileName("unicode:utf8:/a:b"), "/a:b");
    EXPECT_EQ(UnicodeURLToFileName("x:y:/a"), "/a");
    EXPECT_EQ(UnicodeURLToFileName("noprefix"), "noprefix");
}
