// Whether two names lead to one file, for files that exist and for outputs
// that do not exist yet.

#include <unistd.h>

#include <fstream>

#include "engine/common/FileIdentity.h"
#include "engine/common/MyUtils.h"
#include "tests/engine/support/TestFolder.h"

using FileIdentity = TTestFolder;

TEST_F(FileIdentity, NamesOfOneFile)
{
    std::ofstream(InFolder("a.avi")) << "a";
    std::ofstream(InFolder("b.avi")) << "b";
    std::filesystem::create_hard_link(InFolder("a.avi"), InFolder("hard.avi"));
    std::filesystem::create_symlink(InFolder("a.avi"), InFolder("soft.avi"));
    std::filesystem::create_directory(InFolder("real"));
    std::filesystem::create_directory_symlink(InFolder("real"), InFolder("link"));
    ASSERT_EQ(::chdir(folder.c_str()), 0);

    const struct {
        std::string First, Second;
        bool Same;
    } cases[] = {
        {InFolder("a.avi"), InFolder("a.avi"), true},
        {InFolder("a.avi"), "a.avi", true},
        {InFolder("a.avi"), InFolder("hard.avi"), true},
        {InFolder("a.avi"), InFolder("soft.avi"), true},
        {InFolder("a.avi"), InFolder("b.avi"), false},
        // Outputs not written yet: the same place, reached another way.
        {InFolder("new.avi"), InFolder("./real/../new.avi"), true},
        {InFolder("link/new.avi"), InFolder("real/new.avi"), true},
        {InFolder("link/new.avi"), InFolder("real/other.avi"), false},
        {InFolder("real/new.avi"), InFolder("real/"), false},
        // A file that exists is never one that does not.
        {InFolder("a.avi"), InFolder("real/a.avi"), false},
        {InFolder("a.avi"), "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const TFileIdentity first(c.First);
        EXPECT_EQ(first.SameAs(c.Second), c.Same) << c.First << " / " << c.Second;
        EXPECT_EQ(first.SameAs(TFileIdentity(c.Second)), c.Same) << c.First << " / " << c.Second;
        EXPECT_EQ(SameFile(c.Second, c.First), c.Same) << c.Second << " / " << c.First;
    }
}
