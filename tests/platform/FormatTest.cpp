/*
 * Checks that Format prints printf-style text with a decimal point and no digit grouping, even
 * when the process locale uses a comma. It also checks that the caller's locale is left as it was
 * and that the same output comes from another thread.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>

#include "platform/Format.h"

TEST(Format, PrintsAPointUnderADecimalCommaLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "locale de_DE.UTF-8 is not generated";
    EXPECT_EQ(Format("%.2f", 29.97), "29.97");
    // The ' flag asks the locale for thousands grouping, yet the expected text has no separators.
    EXPECT_EQ(Format("%'d", 1234567), "1234567");  // no thousands grouping either
    // The caller's own locale is untouched afterwards.
    char local[16];
    std::snprintf(local, sizeof local, "%.1f", 1.5);
    EXPECT_STREQ(local, "1,5");
    std::string fromThread;
    // A new thread sees the same global locale, so this shows the point does not depend on which
    // thread calls.
    std::thread([&] { fromThread = Format("%.3f", 0.125); }).join();
    EXPECT_EQ(fromThread, "0.125");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(Format, HandlesEmptyAndLongOutput)
{
    EXPECT_EQ(Format("%s", ""), "");
    const std::string longText(5000, 'x');
    // %% must come out as a single percent sign after a 5000-character argument.
    EXPECT_EQ(Format("[%s] %d%%", longText.c_str(), 7), "[" + longText + "] 7%");
    EXPECT_EQ(Format("'%s' is not a valid integer value", "片段"),
              "'片段' is not a valid integer value");
}
