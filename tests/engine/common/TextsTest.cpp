// Size and duration texts at their edges, the same under every locale.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/common/FFUtils.h"
#include "engine/common/MyUtils.h"
#include "tests/engine/common/ScopedLocale.h"

namespace {

// Each text test runs under all three locales. de_DE writes decimals with a comma, so the point in
// "1.50 KB" shows that the texts ignore the locale.
constexpr const char* Locales[] = {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"};

}  // namespace

// A larger unit starts only above 1024 of the unit below it. So 1024 stays "1024 Byte", 1025 is
// 1025/1024 = 1.0009, shown as "1.00 KB", and 1048576 is still "1024.00 KB".
TEST(Texts, SizeAtEachThreshold)
{
    const struct {
        int64_t size;
        const char* text;
    } cases[] = {
        {0, "0 Byte"},           {-1, "-1 Byte"},
        {1024, "1024 Byte"},     {1025, "1.00 KB"},
        {1536, "1.50 KB"},       {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},    {1073741824, "1024.00 MB"},
        {1073741825, "1.00 GB"}, {int64_t{5} * 1073741824 + 536870912, "5.50 GB"},
    };
    for (const char* locale : Locales) {
        ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.Active()) << locale;
        for (const auto& c : cases)
            EXPECT_EQ(SizeToText(c.size), c.text) << c.size << " under " << locale;
    }
}

TEST(Texts, DurationFieldsAndEdges)
{
    // Milliseconds are cut, not rounded: 3456789 microseconds show as "03.456", and 59999999
    // microseconds show as "59.999". The hours field grows to as many digits as it needs.
    constexpr int64_t Second = 1000000, Hour = 3600 * Second;
    const struct {
        int64_t microseconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00.000"},
        {Hour + 2 * 60 * Second + 3456789, "01:02:03.456"},
        {999, "00:00:00.000"},  // below one millisecond
        {59 * Second + 999999, "00:00:59.999"},
        {99 * Hour, "99:00:00.000"},
        {100 * Hour + Second, "100:00:01.000"},  // more hours take more digits
        {12345 * Hour, "12345:00:00.000"},
        {-(Hour + 2 * 60 * Second + 3456789), "-01:-02:-03.-456"},  // each field keeps the sign
        {-500000, "00:00:00.-500"},
        {AV_NOPTS_VALUE, "N/A"},
        {INT64_MAX, "2562047788:00:54.775"},
    };
    for (const char* locale : Locales) {
        ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.Active()) << locale;
        for (const auto& c : cases)
            EXPECT_EQ(DurationToText(c.microseconds), c.text)
                << c.microseconds << " under " << locale;
    }
}

TEST(Texts, FrameDurationFallsBackForEmptyRates)
{
    const struct {
        AVRational rate;
        int64_t microseconds;
    } cases[] = {
        {{25, 1}, 40000}, {{30000, 1001}, 33366}, {{0, 1}, 40000},
        {{25, 0}, 40000}, {{0, 0}, 40000},
    };
    // 30000/1001 gives 1001/30000 s, which is 33366.67 microseconds and is cut to 33366. A zero
    // numerator or denominator falls back to 40000, the same value as 25/1.
    for (const auto& c : cases)
        EXPECT_EQ(FrameDuration(c.rate), c.microseconds) << c.rate.num << "/" << c.rate.den;
}
