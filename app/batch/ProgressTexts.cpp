#include "app/batch/ProgressTexts.h"

#include <algorithm>

#include "app/rows/RowTexts.h"
#include "engine/report/ProgressReport.h"

namespace {

// Before any output stream has a time the engine reports its no-output time;
// a time below 0 is no time either.
bool TimeKnown(int64_t microseconds)
{
    return microseconds >= 0 && static_cast<double>(microseconds) < NoOutputTimeSeconds * 1000000;
}

}  // namespace

TProgressTexts ProgressTexts(const TProgressInfo& info, std::string_view decimalSeparator)
{
    TProgressTexts texts;
    const bool timeKnown = TimeKnown(info.CurrentDuration);
    if (timeKnown && info.TotalDuration > 0) {
        // Some files misstate their duration, and a running task has not
        // ended: the count stops at 99, "100%" is the end's. A known time is
        // far too small for the product to overflow.
        texts.Percent = static_cast<int>(
            std::min<int64_t>(info.CurrentDuration * 100 / info.TotalDuration, 99));
    }
    if (info.FPS > 0)
        texts.FPS = std::to_string(info.FPS);
    texts.Time = timeKnown ? SecToDate(info.CurrentDuration / 1000000) : "N/A";
    texts.Size = SizeText(info.CurrentSize, decimalSeparator);
    return texts;
}

std::string PercentText(std::optional<int> percent)
{
    return percent ? std::to_string(*percent) + "%" : "N/A";
}
