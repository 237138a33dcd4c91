// Output names: extension replaced, folder joined, numbered when taken.

#include "catalogue/OutputName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class OutputNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "morvik-out.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
    void Touch(const std::string& name) const { std::ofstream(Folder + "/" + name) << "x"; }

    std::string Folder;
};

TEST_F(OutputNameTest, NameInFolderWithTheEntryExtension)
{
    struct Case {
        std::string_view Input;
        std::string_view Ext;
        std::string_view Name;
    };
    const Case cases[] = {
        {"/in/clip.final.avi", ".mp3", "clip.final.mp3"},  // only the last extension goes
        {"/in/clip", ".asf", "clip.asf"},                  // no extension: appended
        {"/in.d/clip", ".asf", "clip.asf"},                // a dot in the folder is no extension
        {"/in/a:b.avi", ".mp4", "a:b.mp4"},                // ":" is an ordinary character
        {"/in/视频 01.mkv", ".mp4", "视频 01.mp4"},
        {"clip.avi", ".mp4", "clip.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFileName("/out", c.Input, c.Ext), "/out/" + std::string(c.Name)) << c.Input;
    // A folder that already ends in "/" still gets the separator.
    EXPECT_EQ(OutputFileName("/", "/in/clip.avi", ".mp3"), "//clip.mp3");
}

TEST_F(OutputNameTest, FirstFreeNumberWhenTheNameIsTaken)
{
    struct Case {
        std::vector<std::string> Present;
        std::vector<std::string> Folders;
        bool Overwrite;
        std::string Expected;
    };
    const Case cases[] = {
        {{}, {}, false, "clip.final.mp3"},
        {{"clip.final.mp3", "clip.final_1.mp3"}, {}, false, "clip.final_2.mp3"},
        {{"clip.final.mp3", "clip.final_2.mp3"},
         {},
         false,
         "clip.final_1.mp3"},                                 // first free, not highest + 1
        {{"clip.final_1.mp3"}, {}, false, "clip.final.mp3"},  // the plain name is free
        {{"clip.final.mp3", "clip.final_1.mp3"},
         {},
         true,
         "clip.final.mp3"},                                 // overwrite keeps the name
        {{}, {"clip.final.mp3"}, false, "clip.final.mp3"},  // folders do not count
        {{"clip.final.mp3"}, {"clip.final_1.mp3"}, false, "clip.final_1.mp3"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Folder);
        fs::create_directory(Folder);
        for (const std::string& name : c.Present)
            Touch(name);
        for (const std::string& name : c.Folders)
            fs::create_directory(Folder + "/" + name);
        const std::string name = OutputFileName(Folder, "/in/clip.final.avi", ".mp3");
        EXPECT_EQ(UniqueOutputFileName(Folder, name, c.Overwrite), Folder + "/" + c.Expected)
            << testing::PrintToString(c.Present) << " overwrite " << c.Overwrite;
    }
}

TEST_F(OutputNameTest, NumberingWithoutAnExtensionAndIntoAnotherFolder)
{
    Touch("clip");
    Touch("clip_1");
    EXPECT_EQ(UniqueOutputFileName(Folder, "/elsewhere/clip", false), Folder + "/clip_2");
    // An empty name becomes the folder and its separator.
    EXPECT_EQ(UniqueOutputFileName(Folder, "", false), Folder + "/");
}

TEST(OutputName, ExistenceCheckCanBeSupplied)
{
    // Names claimed elsewhere (e.g. by other rows) count like files on disk.
    const std::vector<std::string> claimed = {"/out/a.mp4", "/out/a_1.mp4"};
    auto taken = [&](const std::string& path) {
        return std::find(claimed.begin(), claimed.end(), path) != claimed.end();
    };
    EXPECT_EQ(UniqueOutputFileName("/out", "/x/a.mp4", false, taken), "/out/a_2.mp4");
}

}  // namespace
