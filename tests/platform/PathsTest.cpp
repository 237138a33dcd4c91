/*
 * Tests the path helpers. ProgramFolder gives the executable's folder without a trailing slash,
 * unless a test folder has been set. The Extract functions split on '/' only, so backslashes and
 * colons stay in the name. The folder part keeps its trailing slash, and the extension starts at
 * the last dot after it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string.h>
#include <unistd.h>
#include <utility>

#include "platform/Paths.h"

TEST(Paths, ProgramFolderIsTheFolderOfThisExecutable)
{
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    // program_invocation_name is glibc's copy of argv[0]; its last component joined to the folder
    // must name an executable file.
    const std::string self = folder + "/" + basename(program_invocation_name);
    EXPECT_EQ(access(self.c_str(), X_OK), 0) << self;
}

TEST(Paths, ATestFolderReplacesTheProgramFolderUntilCleared)
{
    const std::string own = ProgramFolder();
    SetProgramFolderForTests("/tmp/morvik-test-program");
    EXPECT_EQ(ProgramFolder(), "/tmp/morvik-test-program");
    // An empty string clears the override, and the real folder comes back.
    SetProgramFolderForTests("");
    EXPECT_EQ(ProgramFolder(), own);
}

TEST(Paths, SplittingTreatsOnlySlashAsSeparator)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // Dots in folder names such as "/a.b/" are ignored, because only the part after the last slash
    // is searched; a trailing dot gives the extension ".".
    const Case cases[] = {
        {"/home/u/clip.avi", "/home/u/", "clip.avi", ".avi"},
        {"clip.tar.gz", "", "clip.tar.gz", ".gz"},
        {"/a.b/noext", "/a.b/", "noext", ""},
        {"/out/12:30 片段.mp4", "/out/", "12:30 片段.mp4", ".mp4"},
        {"C:\\dir\\x.avi", "", "C:\\dir\\x.avi", ".avi"},
        {"/folder/", "/folder/", "", ""},
        {"/x/name.", "/x/", "name.", "."},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
}

TEST(Paths, FolderToOpenIsTheFolderPartOrTheCurrentFolder)
{
    // Without a slash there is no folder part, so "." names the current folder; "/clip.avi" keeps
    // just "/".
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/clip.avi", "/home/u/"}, {"/clip.avi", "/"}, {"clip.avi", "."}, {"", "."},
        {"/folder/", "/folder/"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderToOpen(path), folder) << path;
}

TEST(Paths, ChangeFileExtReplacesOrAppendsInTheNameOnly)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    // An empty extension removes only the last one, so "clip.tar.gz" becomes "clip.tar".
    const Case cases[] = {
        {"/v/clip.avi", ".mp4", "/v/clip.mp4"},
        {"/v.d/clip", ".mp4", "/v.d/clip.mp4"},
        {"/v/clip.tar.gz", "", "/v/clip.tar"},
        {"/v/a:b.wav", ".mp3", "/v/a:b.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.result) << c.path;
}

TEST(Paths, IncludeTrailingPathDelimiterAddsOneSlash)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u"), "/home/u/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u/"), "/home/u/");
    // Backslash is not a delimiter, so a slash is still appended.
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\x\\"), "C:\\x\\/");
}
