/*
 * Checks that GetAppFileName gives an absolute path to the test program and GetAppPath its folder
 * plus "/".
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/MyUtils.h"

TEST(AppPath, ProgramFileAndItsFolder)
{
    const std::string file = GetAppFileName();
    EXPECT_EQ(std::filesystem::path(file).filename(), "common_utils");
    EXPECT_TRUE(std::filesystem::path(file).is_absolute());
    EXPECT_EQ(GetAppPath(), std::filesystem::path(file).parent_path().string() + "/");
}
