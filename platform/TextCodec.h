#pragma once
// Conversions between UTF-8 (the engine's text), UTF-16 and the process
// locale's character set (nl_langinfo(CODESET), through iconv).

#include <optional>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The text as valid UTF-8: every byte that starts no valid sequence (stray,
// truncated, overlong, surrogate, above U+10FFFF) becomes U+FFFD.
std::string CleanUtf8(std::string_view text);

// nullopt when a character has no form in the locale's character set.
std::optional<std::string> Utf8ToLocale(std::string_view utf8);
std::optional<std::string> LocaleToUtf8(std::string_view text);
// True when the UTF-8 text survives a round trip through the locale.
bool RoundTripsThroughLocale(std::string_view utf8);
