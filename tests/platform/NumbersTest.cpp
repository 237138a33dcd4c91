/*
 * Tests number conversion. Round rounds halves to even into int64 and throws on NaN or values out
 * of range, whatever the current rounding mode. The StrToInt family reads decimal text or hex text
 * with a $, x or 0x prefix, allows surrounding blanks, and refuses malformed or overflowing text.
 * StrToFloat always reads a decimal point, whatever the locale. The Try forms return std::nullopt,
 * the Def form returns its default, and the plain forms throw EConvertError naming the text.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Numbers.h"

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // 1e15 + 0.5 is exactly representable, since doubles near 1e15 are spaced 0.125 apart, so it
    // is a true half and goes to the even 1e15.
    const std::pair<double, int64_t> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},   {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {29.97, 30}, {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Round(value), expected) << value;
}

TEST(Round, IgnoresTheCurrentRoundingModeAndRefusesOutOfRange)
{
    const int saved = fegetround();
    // Under FE_UPWARD, nearbyint(2.1) would give 3; Round still gives 2 and leaves the mode as it
    // was set.
    fesetround(FE_UPWARD);
    EXPECT_EQ(Round(2.1), 2);
    EXPECT_EQ(fegetround(), FE_UPWARD);
    fesetround(saved);
    EXPECT_THROW(Round(std::nan("")), Exception);
    // 9.3e18 exceeds the int64 maximum of about 9.22e18, while -2^63 is exactly representable as a
    // double and fits, so the lower bound is inclusive.
    EXPECT_THROW(Round(9.3e18), Exception);
    EXPECT_EQ(Round(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms)
{
    const std::pair<const char*, int64_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"  7 ", 7},
        {"\t7", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"-0x10", -16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
    };
    for (const auto& [text, expected] : cases) {
        // TryStrToInt yields an int, so both ends of the 32-bit range are accepted here.
        EXPECT_EQ(TryStrToInt(text), std::optional<int>(int(expected))) << text;
        EXPECT_EQ(StrToInt(text), expected) << text;
    }
}

TEST(StrToInt, RefusesMalformedAndOverflowingText)
{
    // "$80000000" is 2^31, one above the int maximum, so hex text is range-checked as well instead
    // of wrapping to a negative value.
    for (const char* text : {"", " ", "-", "+-1", "$", "0x", "x", "1 2", "12a", "1.5", "- 1", "$G",
                             "2147483648", "-2147483649", "$80000000", "0x"}) {
        EXPECT_EQ(TryStrToInt(text), std::nullopt) << text;
        // StrToIntDef hands back its default for every text that TryStrToInt refuses.
        EXPECT_EQ(StrToIntDef(text, -7), -7) << text;
    }
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(StrToInt64, CoversTheFullRangeAndRefusesOneBeyond)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("5000000000"), 5000000000LL);
    // "$8000000000000000" is 2^63, one past the int64 maximum, so hex text is range-checked at 64
    // bits too.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "$8000000000000000",
                             "99999999999999999999999"})
        EXPECT_THROW(StrToInt64(text), EConvertError) << text;
}

TEST(StrToFloat, UsesAPointWhateverTheLocale)
{
    // setlocale can return null, so "C" serves as the locale to restore in that case.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string previous = saved ? saved : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "locale de_DE.UTF-8 is not generated";

    const std::pair<const char*, double> cases[] = {
        {"29.97", 29.97}, {"-0.5", -0.5}, {"+1.25", 1.25}, {" 3 ", 3.0},
        {".5", 0.5},      {"5.", 5.0},    {"1e3", 1000.0}, {"2.5E-1", 0.25},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TryStrToFloat(text), std::optional<double>(expected)) << text;
    // A decimal comma is refused even under the German locale, and so are inf, nan, hex floats and
    // 1e999, which overflows a double.
    for (const char* text :
         {"", "29,97", "1.2.3", "abc", "+-1", "inf", "nan", "1e999", "0x1p3", "1 5"})
        EXPECT_EQ(TryStrToFloat(text), std::nullopt) << text;
    try {
        StrToFloat("29,97");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'29,97' is not a valid floating point value");
    }
    std::setlocale(LC_ALL, previous.c_str());
}
