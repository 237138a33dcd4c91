// File sizes and whole-file reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/common/FFUtils.h"
#include "engine/common/MyUtils.h"
#include "tests/engine/common/FFmpegTestSupport.h"

namespace {

// Writes the bytes to a file under HOME and returns its full path.
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = std::string(std::getenv("HOME")) + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

TEST(FileHelpers, SizesAndWholeReads)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"three 视.bin", "abc"},
        {"empty.bin", ""},
        {"zeros.bin", std::string("a\0b\0", 4)},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile(c.name, c.bytes);
        EXPECT_EQ(FileSizeByName(path), static_cast<int64_t>(c.bytes.size())) << c.name;
        TAVBuffer buffer;
        // Seeded with -5 so the test can see whether the call writes to it.
        int size = -5;
        ASSERT_EQ(ReadWholeFile(path, buffer, size), 0) << c.name;
        // ReadWholeFile appends one zero byte, so the size is the file length plus 1; an empty
        // file gives 1.
        ASSERT_EQ(size, static_cast<int>(c.bytes.size()) + 1) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), c.bytes.size()), c.bytes);
        EXPECT_EQ(buffer.get()[c.bytes.size()], 0) << "ends with a zero byte";
    }
    const std::string missing = std::string(std::getenv("HOME")) + "/missing.bin";
    EXPECT_EQ(FileSizeByName(missing), -1);
    EXPECT_EQ(FileSizeByName(""), -1);
    // A folder reports size 0, while a missing name or an empty one gives -1.
    EXPECT_EQ(FileSizeByName(std::getenv("HOME")), 0);
    TAVBuffer buffer;
    int size = -5;
    // A failed read returns -1 and leaves the size as it was.
    EXPECT_EQ(ReadWholeFile(missing, buffer, size), -1);
    EXPECT_EQ(size, -5);
}
