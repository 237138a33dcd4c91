// Flag values the libraries no longer have are translated token by token;
// the tokens they still know stay with the option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/options/OptionTranslation.h"

namespace {

std::string Text(const std::optional<std::vector<TTranslatedOption>>& options)
{
    if (!options)
        return "none";
    std::string text;
    for (const TTranslatedOption& o : *options)
        text += (text.empty() ? "" : " ") + o.Name + "=" + o.Value;
    return text;
}

}  // namespace

TEST(OptionTranslation, FlagTokensAndWholeNames)
{
    const struct {
        const char* name;
        const char* value;
        const char* result;
    } cases[] = {
        {"flags", "+scan_offset", "scan_offset=1"},
        {"flags", "scan_offset", "scan_offset=1"},  // a bare token sets the flag
        {"flags", "-scan_offset", "scan_offset=0"},
        {"flags", "+loop+scan_offset-mv4", "scan_offset=1 flags=+loop-mv4"},
        {"flags", "+loop", "none"},
        {"flags2", "+scan_offset", "none"},
        {"b", "1000", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(TranslateOption(c.name, c.value)), c.result) << c.name << "=" << c.value;
}

TEST(OptionTranslation, EveryRowNamesAnOption)
{
    for (const TOptionTranslation& row : OptionTranslations()) {
        EXPECT_FALSE(row.OldName.empty());
        EXPECT_FALSE(row.NewName.empty()) << row.OldName << " " << row.OldValue;
    }
}
