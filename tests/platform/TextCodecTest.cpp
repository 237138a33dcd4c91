/*
 * Tests text conversion between UTF-8, UTF-16 and the current locale's charset. Malformed UTF-8
 * and lone surrogates become U+FFFD, one for each offending byte in these cases, both on the way
 * to UTF-16 and in CleanUtf8. Conversion to the locale returns std::nullopt when a character
 * cannot be represented, and RoundTripsThroughLocale reports whether a name survives the trip
 * there and back. ScopedLocale changes LC_ALL for a single test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/TextCodec.h"

namespace {

// Switches LC_ALL for one test and puts the previous locale back.
class ScopedLocale {
public:
    // The previous name is copied into a string at once, because the next setlocale call may
    // overwrite the buffer it points to.
    explicit ScopedLocale(const char* name) : FPrevious(std::setlocale(LC_ALL, nullptr))
    {
        // FActive stays false when the locale is not installed, so tests can assert on it before
        // relying on the switch.
        FActive = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, FPrevious.c_str()); }
    bool Active() const { return FActive; }

private:
    std::string FPrevious;
    bool FActive = false;
};

const std::string ChineseName = "视频 输出";
const std::string GermanName = "Müller";

}  // namespace

TEST(Utf16, RoundTripsEveryPlane)
{
    const std::string text = "a\u00FC\u89C6\U0001F3AC:";  // ASCII, Latin, CJK, emoji
    const std::u16string wide = Utf8ToUtf16(text);
    // The emoji lies above U+FFFF and becomes a surrogate pair of two char16_t units.
    EXPECT_EQ(wide, u"a\u00FC\u89C6\U0001F3AC:");
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // In the overlong, surrogate and out-of-range sequences, each byte is replaced on its own
    // rather than the whole sequence at once.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                                // truncated sequence
        {"a\x80z", u"a\uFFFDz"},                            // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    const char16_t lone[] = {u'x', char16_t(0xD800), u'y', 0};
    // The high surrogate 0xD800 has no low half after it, so it becomes U+FFFD in UTF-8.
    EXPECT_EQ(Utf16ToUtf8(lone), "x\uFFFDy");
}

TEST(Utf8, CleaningKeepsValidTextAndReplacesEveryBadByte)
{
    struct Case {
        std::string text;
        std::string clean;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE8\xA7\x86\xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xE8\xA7\x86\xF0\x9F\x8E\xAC"},
        {"a\x80z", "a\uFFFDz"},                  // stray continuation byte
        {"end\xC3", "end\uFFFD"},                // truncated at the end
        {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong "/"
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanUtf8(c.text), c.clean) << c.text;
}

TEST(LocaleCharset, EveryNameRoundTripsUnderUtf8)
{
    ScopedLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.Active());
    // Under a UTF-8 locale, each valid name converts unchanged, and backslash and colon are
    // ordinary characters.
    for (const std::string& name : {ChineseName, GermanName, std::string("12:30 a\\b")}) {
        EXPECT_TRUE(RoundTripsThroughLocale(name)) << name;
        EXPECT_EQ(Utf8ToLocale(name), name);
    }
    EXPECT_EQ(Utf8ToLocale(""), "");
    // Invalid UTF-8 input is refused with nullopt, not cleaned.
    EXPECT_EQ(Utf8ToLocale("bad \xFF"), std::nullopt);
}

TEST(LocaleCharset, Latin1LocaleKeepsGermanButNotChinese)
{
    ScopedLocale locale("de_DE.ISO-8859-1");
    ASSERT_TRUE(locale.Active()) << "locale de_DE.ISO-8859-1 is not generated";
    EXPECT_TRUE(RoundTripsThroughLocale(GermanName));
    // ü is the single byte 0xFC in ISO-8859-1.
    EXPECT_EQ(Utf8ToLocale(GermanName), "M\xFCller");
    EXPECT_EQ(LocaleToUtf8("M\xFCller"), GermanName);
    EXPECT_FALSE(RoundTripsThroughLocale(ChineseName));
    // The Chinese characters have no Latin-1 code, so the conversion refuses.
    EXPECT_EQ(Utf8ToLocale(ChineseName), std::nullopt);
}

TEST(LocaleCharset, LongTextConvertsWhole)
{
    ScopedLocale locale("de_DE.ISO-8859-1");
    ASSERT_TRUE(locale.Active());
    std::string longText;
    for (int i = 0; i < 5000; ++i)
        longText += "ü";
    const auto latin = Utf8ToLocale(longText);
    ASSERT_TRUE(latin);
    // 5000 two-byte UTF-8 ü become 5000 one-byte Latin-1 characters, and the whole text converts
    // back.
    EXPECT_EQ(latin->size(), 5000u);
    EXPECT_EQ(LocaleToUtf8(*latin), longText);
}
