#include "engine/options/OptionTranslation.h"

#include <array>
#include <string>

namespace {

// x264's partition flags ("+parti8x8+partp8x8") as libx264's list of the
// partitions to analyse ("i8x8,p8x8"); a cleared flag is left out, and a
// value already in list form passes unchanged.
std::string PartitionList(std::string_view value)
{
    std::string list;
    for (std::string_view token : SplitFlagTokens(value)) {
        if (token[0] == '-')
            continue;
        if (token[0] == '+')
            token.remove_prefix(1);
        if (token.starts_with("part"))
            token.remove_prefix(4);
        if (!token.empty())
            list += (list.empty() ? "" : ",") + std::string(token);
    }
    return list.empty() ? "none" : list;
}

constexpr std::array Translations{
    // The SVCD scan-offset flag became a private option of the MPEG video encoders.
    TOptionTranslation{"flags", "+scan_offset", "scan_offset", "1"},
    TOptionTranslation{"flags", "-scan_offset", "scan_offset", "0"},
    // x264's knobs of the older generation, now libx264's private options.
    TOptionTranslation{"flags", "-loop", "x264-params", "no-deblock=1", ':'},
    TOptionTranslation{"flags2", "+mixed_refs", "mixed-refs", "1"},
    TOptionTranslation{"flags2", "-mixed_refs", "mixed-refs", "0"},
    TOptionTranslation{"flags2", "+wpred", "weightb", "1"},
    TOptionTranslation{"flags2", "-wpred", "weightb", "0"},
    TOptionTranslation{"flags2", "+dct8x8", "8x8dct", "1"},
    TOptionTranslation{"flags2", "-dct8x8", "8x8dct", "0"},
    TOptionTranslation{"flags2", "+fastpskip", "fast-pskip", "1"},
    TOptionTranslation{"flags2", "-fastpskip", "fast-pskip", "0"},
    TOptionTranslation{"flags2", "+bpyramid", "b-pyramid", "normal"},
    TOptionTranslation{"flags2", "-bpyramid", "b-pyramid", "none"},
    TOptionTranslation{"directpred", "", "direct-pred", ""},
    TOptionTranslation{"cqp", "", "qp", ""},
    TOptionTranslation{"partitions", "", "partitions", "", 0, PartitionList},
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
        if (row.OldValue.empty() || row.OldValue == value)
            return &row;
    }
    return nullptr;
}

TTranslatedOption Apply(const TOptionTranslation& row, std::string_view value)
{
    if (row.Convert)
        return {std::string(row.NewName), row.Convert(value), row.Join};
    return {std::string(row.NewName), std::string(row.NewValue.empty() ? value : row.NewValue),
            row.Join};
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
        size_t end = value.find_first_of("+-", start + 1);
        if (end == std::string_view::npos)
            end = value.size();
        tokens.push_back(value.substr(start, end - start));
        start = end;
    }
    return tokens;
}

std::optional<std::vector<TTranslatedOption>> TranslateOption(std::string_view name,
                                                              std::string_view value)
{
    std::vector<TTranslatedOption> result;
    std::string rest;
    for (std::string_view token : SplitFlagTokens(value)) {
        // A token without a sign sets the flag, as "+" does.
        const std::string signedToken =
            IsFlagToken(token) ? std::string(token) : "+" + std::string(token);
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
    if (!rest.empty())
        result.push_back({std::string(name), rest, 0});
    return result;
}
