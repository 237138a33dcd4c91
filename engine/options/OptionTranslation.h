#pragma once
// Option names and flag values of older FFmpeg generations that the present
// libraries no longer have, and what each becomes. The option store consults
// this one table before it looks a name up in the libraries.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TOptionTranslation {
    std::string_view OldName;
    // A flag token with its sign ("+scan_offset", "-wpred") translates that
    // token of a flags value; any other text must equal the whole value;
    // empty matches every value.
    std::string_view OldValue;
    std::string_view NewName;
    // Empty passes the value on unchanged.
    std::string_view NewValue;
    // 0 replaces an earlier value of NewName; otherwise a later value is
    // appended to the earlier one with this separator (e.g. ':' for a
    // key=value list option).
    char Join = 0;
    // Rewrites a whole value into the new option's form; null keeps it.
    std::string (*Convert)(std::string_view value) = nullptr;
};

// One option as the present libraries know it.
struct TTranslatedOption {
    std::string Name;
    std::string Value;
    char Join = 0;
};

// The rows in force, in table order.
std::span<const TOptionTranslation> OptionTranslations();

// What an option becomes, or nullopt when no row names it. For a flags value,
// the tokens without a row stay with the old name, as the last element (only
// when some remain).
std::optional<std::vector<TTranslatedOption>> TranslateOption(std::string_view name,
                                                              std::string_view value);

// Flag tokens of a flags value, each with its sign; a first token without a
// sign keeps none ("loop+mv4" gives "loop", "+mv4").
std::vector<std::string_view> SplitFlagTokens(std::string_view value);
