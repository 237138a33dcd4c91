/*
 * Rewrites an old option name and value into current ones from a fixed table. A value made of flag
 * tokens such as "+a-b" is split, and each token is matched against the token rows. Matched tokens
 * become options of their own, and unmatched ones stay together under the old name. When no token
 * matches, the value is looked up whole against the non-token rows, and nullopt means the option
 * has no translation.
 */
#include "engine/OptionTranslation.h"

#include <array>

namespace {

constexpr std::array Translations{
    // The SVCD scan-offset flag became a private option of the MPEG video encoders.
    TOptionTranslation{"flags", "+scan_offset", "scan_offset", "1"},
    TOptionTranslation{"flags", "-scan_offset", "scan_offset", "0"},
};

bool IsFlagToken(std::string_view text)
{
    return !text.empty() && (text[0] == '+' || text[0] == '-');
}

// The first row of the name for a whole value (token false) or for one flag
// token (token true).
const TOptionTranslation* FindRow(std::string_view name, std::string_view value, bool token)
{
    for (const TOptionTranslation& row : Translations) {
        if (row.OldName != name || IsFlagToken(row.OldValue) != token)
            continue;
        // An empty OldValue matches any value of the name.
        if (row.OldValue.empty() || row.OldValue == value)
            return &row;
    }
    return nullptr;
}

TTranslatedOption Apply(const TOptionTranslation& row, std::string_view value)
{
    // An empty NewValue passes the given value through; Translations sets it for every row it
    // holds.
    return {std::string(row.NewName), std::string(row.NewValue.empty() ? value : row.NewValue), row.Join};
}

}  // namespace

std::span<const TOptionTranslation> OptionTranslations()
{
    return Translations;
}

std::vector<std::string_view> SplitFlagTokens(std::string_view value)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (start < value.size()) {
        // Searching from start+1 keeps a leading sign in its own token, so "+a-b" gives "+a" and
        // "-b", and "x+y" gives "x" and "+y".
        size_t end = value.find_first_of("+-", start + 1);
        if (end == std::string_view::npos)
            end = value.size();
        tokens.push_back(value.substr(start, end - start));
        start = end;
    }
    return tokens;
}

std::optional<std::vector<TTranslatedOption>> TranslateOption(std::string_view name, std::string_view value)
{
    std::vector<TTranslatedOption> result;
    std::string rest;
    for (std::string_view token : SplitFlagTokens(value)) {
        // A token without a sign sets the flag, as "+" does.
        const std::string signedToken = IsFlagToken(token) ? std::string(token) : "+" + std::string(token);
        // The sign is dropped from the value handed to Apply, so "+scan_offset" is passed on as
        // "scan_offset".
        if (const TOptionTranslation* row = FindRow(name, signedToken, true))
            result.push_back(Apply(*row, signedToken.substr(1)));
        else
            rest += token;
    }
    if (result.empty()) {
        const TOptionTranslation* row = FindRow(name, value, false);
        if (!row)
            return std::nullopt;
        return std::vector<TTranslatedOption>{Apply(*row, value)};
    }
    // For example, flags "+scan_offset+foo" gives scan_offset=1 and then flags with "+foo" left
    // over.
    if (!rest.empty())
        result.push_back({std::string(name), rest, 0});
    return result;
}
