#pragma once
// What a progress notification writes into its row: percent, frames per
// second, converted time and converted size.

#include <optional>
#include <string>
#include <string_view>

#include "engine/component/ConvertRecords.h"

struct TProgressTexts {
    // 0 to 99 (100 is written when the task ends); none without a total or
    // without a converted time.
    std::optional<int> Percent;
    std::optional<std::string> FPS;  // only when above 0
    std::string Time;                // SecToDate of the whole seconds converted, or "N/A"
    std::string Size;                // size text of the bytes written, or "N/A"
};

TProgressTexts ProgressTexts(const TProgressInfo& info, std::string_view decimalSeparator);

// "<n>%", or "N/A" for none.
std::string PercentText(std::optional<int> percent);
