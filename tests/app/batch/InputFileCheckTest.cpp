// A row's input at Start: a regular file, or the reason it cannot be read.

#include "app/batch/InputFileCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

// A dangling link reports the same errno text as a missing path, so links are followed rather than
// inspected themselves; a FIFO and a directory both exist yet give the fixed reason instead of an
// errno text.
TEST(InputFileCheck, RegularFilesPassAndEverythingElseGivesItsReason)
{
    const std::string home = std::getenv("HOME");
    const std::string file = home + "/clip.avi";
    std::ofstream(file) << "x";
    const std::string fifo = home + "/fifo.avi";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = home + "/broken.avi";
    // The link points at a file that is never created, so following it fails.
    ASSERT_EQ(symlink((home + "/nowhere.avi").c_str(), link.c_str()), 0);

    EXPECT_EQ(InputFileProblem(file), std::nullopt);
    EXPECT_EQ(InputFileProblem(home + "/gone.avi"), "No such file or directory");
    EXPECT_EQ(InputFileProblem(link), "No such file or directory");
    EXPECT_EQ(InputFileProblem(fifo), "not a regular file");
    EXPECT_EQ(InputFileProblem(home), "not a regular file");
}
