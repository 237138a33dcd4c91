// Error texts are chosen by the error's symbol, whatever its number.

#include <gtest/gtest.h>

#include "engine/common/ErrorCodes.h"

// Some codes share one text: EINVAL with INVALIDDATA, and EILSEQ with DEMUXER_NOT_FOUND. A code
// with no known symbol, zero included, falls back to "Error number N occurred". ENOSYS is an
// example, coming out as -38 on Linux.
TEST(AVErrorMessage, TextsOfTheLibraryCodes)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {AVERROR(ENOENT), "No such file or directory"},
        {AVERROR(EIO), "I/O error"},
        {AVERROR(ENOMEM), "Not enough memory"},
        {AVERROR(EINVAL), "Invalid data found when processing input"},
        {AVERROR_INVALIDDATA, "Invalid data found when processing input"},
        {AVERROR_EOF, "End of file"},
        {AVERROR(EDOM), "Number syntax expected in filename"},
        {AVERROR_DEMUXER_NOT_FOUND, "Unknown format"},
        {AVERROR(EILSEQ), "Unknown format"},
        {AVERROR_PROTOCOL_NOT_FOUND, "Unsupported network protocol"},
        {AVERROR_PATCHWELCOME, "Not yet implemented in FFmpeg"},
        // Numbers that meant something else in older generations.
        {-32, "Error number -32 occurred"},
        {-42, "Error number -42 occurred"},
        {-10043, "Error number -10043 occurred"},
        {-7, "Error number -7 occurred"},
        {AVERROR(ENOSYS), "Error number -38 occurred"},
        {0, "Error number 0 occurred"},
    };
    // Every message starts with the file name and ": ", whatever the name contains.
    for (const auto& c : cases)
        EXPECT_EQ(AVErrorMessage("/tmp/视频 a.avi", c.code),
                  std::string("/tmp/视频 a.avi: ") + c.text)
            << c.code;
}
