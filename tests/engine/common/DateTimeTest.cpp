// Local times of Unix times use the standard offset of the time zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/common/MyUtils.h"

namespace {

// Sets TZ for its lifetime and restores it afterwards. tzset is called each time so the C time
// functions read the change.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // Whether TZ was set at all is remembered, so the destructor can remove it instead of
        // leaving it set to an empty string.
        if (const char* old = std::getenv("TZ"))
            FOld = old, FHadOld = true;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (FHadOld)
            ::setenv("TZ", FOld.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string FOld;
    bool FHadOld = false;
};

}  // namespace

// POSIX TZ strings count hours west, so "CST-8" is eight hours east and 23:31:30 UTC becomes
// 07:31:30 the next day.
TEST(DateTime, UnixTimeAsLocalText)
{
    const struct {
        const char* tz;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {"UTC0", 0, "1970-01-01 00:00:00"},
        {"UTC0", 1234567890, "2009-02-13 23:31:30"},
        {"CST-8", 1234567890, "2009-02-14 07:31:30"},
        {"EST5", 0, "1969-12-31 19:00:00"},
        // Daylight saving is not applied: July in Berlin still reads +1.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1720000000, "2024-07-03 10:46:40"},
    };
    for (const auto& c : cases) {
        // Scoped to each case, so every zone is undone before the next one is set.
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(DateTimeText("yyyy-mm-dd hh:nn:ss", UnixTimeToLocal(c.seconds)), c.text) << c.tz;
    }
}

TEST(DateTime, FormatTokens)
{
    // 2024-03-05 07:08:09.010 as days since 1899-12-30.
    const TDateTime t = 45356.0 + (7 * 3600 + 8 * 60 + 9.010) / 86400.0;
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 07:08:09"},
        {"yy/m/d h:n:s.zzz", "24/3/5 7:8:9.010"},
        {"\"at\" hh\"h\"", "at 07h"},
    };
    // Quoted text is copied as it stands, single letters drop the leading zeros, and zzz gives
    // milliseconds.
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeText(c.format, t), c.text) << c.format;
}
