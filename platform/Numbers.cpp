/*
 * Converts numbers without depending on the locale. Round rounds to nearest with ties to even. The
 * parsers trim spaces and tabs, then accept or reject the whole text. The Try functions return an
 * empty optional on bad or out-of-range input; the StrTo functions turn that into EConvertError,
 * and StrToIntDef into a fallback. The int parsers go through the 64-bit one and check the range
 * afterwards.
 */
#include "platform/Numbers.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Exceptions.h"

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

int64_t Round(double value)
{
    // Forces round-to-nearest for nearbyint, whose ties go to even (2.5 gives 2, 3.5 gives 4),
    // then puts the caller's rounding mode back. NaN and infinities fail the range test and throw.
    const int savedMode = std::fegetround();
    if (savedMode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (savedMode != FE_TONEAREST)
        std::fesetround(savedMode);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw Exception("Invalid floating point operation");
    return int64_t(rounded);
}

std::optional<int64_t> TryStrToInt64(std::string_view text)
{
    std::string_view rest = TrimBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    // A hex marker follows the sign: "-$10" gives -16 and "x1F" gives 31. A text that is only a
    // sign or a marker is rejected.
    if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    }
    if (rest.empty())
        return std::nullopt;
    // Accumulate the magnitude unsigned; the negative limit is one larger.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (const char c : rest) {
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // Rejects a digit before the multiply would pass the limit; for a positive value the limit
        // is 2^63 - 1, so "9223372036854775808" fails here.
        if (magnitude > (limit - uint64_t(digit)) / uint64_t(base))
            return std::nullopt;
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

std::optional<int> TryStrToInt(std::string_view text)
{
    const auto value = TryStrToInt64(text);
    // Values outside int, such as "3000000000", are rejected rather than truncated.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

int StrToInt(std::string_view text)
{
    const auto value = TryStrToInt(text);
    if (!value)
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return *value;
}

int64_t StrToInt64(std::string_view text)
{
    const auto value = TryStrToInt64(text);
    if (!value)
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return *value;
}

int StrToIntDef(std::string_view text, int fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

std::optional<double> TryStrToFloat(std::string_view text)
{
    std::string_view rest = TrimBlanks(text);
    // from_chars takes no "+" of its own; a second sign after it stays an error.
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
        // "+-1" is rejected here, while "-1" goes on to from_chars, which accepts a leading minus.
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
            return std::nullopt;
    }
    if (rest.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    // Trailing characters ("1.5x"), out-of-range values and the inf and nan spellings all give no
    // value.
    if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double StrToFloat(std::string_view text)
{
    const auto value = TryStrToFloat(text);
    if (!value)
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return *value;
}
