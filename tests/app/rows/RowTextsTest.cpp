// Duration and size texts of the file list.

#include "app/rows/RowTexts.h"

#include "engine/component/ConvertRecords.h"

#include <gtest/gtest.h>

TEST(RowTexts, SecToDateWrapsHoursAt24)
{
    struct Case {
        int64_t Sec;
        std::string_view Text;
    };
    // Only the time of day is shown, with hours taken modulo 24: 88200 is 86400 + 1800 and gives
    // 00:30:00, and 90061 is 25h 1m 1s and gives 01:01:01.
    const Case cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},    {60, "00:01:00"},    {3600, "01:00:00"},
        {86399, "23:59:59"}, {86400, "00:00:00"}, {88200, "00:30:00"}, {90061, "01:01:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecToDate(c.Sec), c.Text) << c.Sec;
}

TEST(RowTexts, DurationTextCutsToWholeSecondsOrSaysNA)
{
    // Durations are in microseconds and are cut, not rounded: 1999999 gives one second, not two,
    // and 3600000000 is exactly one hour.
    EXPECT_EQ(DurationText(1999999), "00:00:01");
    EXPECT_EQ(DurationText(3600000000), "01:00:00");
    // Zero, any negative value and NOTIME all mean that no duration is known.
    EXPECT_EQ(DurationText(0), "N/A");
    EXPECT_EQ(DurationText(-1), "N/A");
    EXPECT_EQ(DurationText(NOTIME), "N/A");
}

TEST(RowTexts, SizeTextInMegabytes)
{
    struct Case {
        int64_t Bytes;
        std::string_view Text;
    };
    // Bytes are divided by 1048576 and shown with at most two decimals, with trailing zeros
    // dropped: 1572864 is 1.5 MiB and gives "1.5MB", and 1398101 is 1.3333 MiB and gives "1.33MB".
    const Case cases[] = {
        {0, "0MB"},
        {1, "0MB"},
        {1048576, "1MB"},
        {3 * 1048576, "3MB"},
        {int64_t(1) << 40, "1048576MB"},
        {1572864, "1.5MB"},
        {10485, "0.01MB"},  // 0.99995... of a hundredth
        // 3.125 and 9.375 MiB: halves go to the even hundredth.
        {3276800, "3.12MB"},
        {9830400, "9.38MB"},
        {1048576 + 1048576 / 3, "1.33MB"},
        // No size known.
        {-1, "N/A"},
        {-38, "N/A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeText(c.Bytes, "."), c.Text) << c.Bytes;
}

TEST(RowTexts, SizeTextUsesTheGivenSeparator)
{
    // Only the decimal point is replaced by the separator, so a whole number such as 1MB has none.
    EXPECT_EQ(SizeText(1572864, ","), "1,5MB");
    EXPECT_EQ(SizeText(1048576, ","), "1MB");
    EXPECT_EQ(SizeText(3276800, "٫"), "3٫12MB");
}
