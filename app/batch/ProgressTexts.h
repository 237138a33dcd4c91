#pragma once
// What a progress notification writes into its row: percent, frames per
// second, converted time and converted size.

#include <optional>
#include <string>
#include <string_view>

#include "engine/component/ConvertRecords.h"

struct TProgressTexts {
    std::string Percent;             // "<n>%", at most "100%"; "N/A" without a total
    std::optional<std::string> FPS;  // only when above 0
    std::string Time;                // SecToDate of the whole seconds converted
    std::string Size;                // size text of the bytes written
};

TProgressTexts ProgressTexts(const TProgressInfo& AInfo, std::string_view decimalSeparator);
