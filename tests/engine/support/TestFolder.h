#pragma once
// A test with a folder of its own under the test's HOME, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class TTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(std::getenv("HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string InFolder(const std::string& AName) const { return (folder / AName).string(); }

    std::filesystem::path folder;
};
