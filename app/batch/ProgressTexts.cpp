#include "app/batch/ProgressTexts.h"

#include <algorithm>

#include "app/rows/RowTexts.h"

TProgressTexts ProgressTexts(const TProgressInfo& AInfo, std::string_view decimalSeparator)
{
    TProgressTexts texts;
    if (AInfo.TotalDuration > 0) {
        // Some files misstate their duration: the count stops at 100.
        const int64_t percent =
            std::min<int64_t>(AInfo.CurrentDuration * 100 / AInfo.TotalDuration, 100);
        texts.Percent = std::to_string(percent) + "%";
    } else {
        texts.Percent = "N/A";
    }
    if (AInfo.FPS > 0)
        texts.FPS = std::to_string(AInfo.FPS);
    texts.Time = SecToDate(AInfo.CurrentDuration / 1000000);
    texts.Size = SizeText(AInfo.CurrentSize, decimalSeparator);
    return texts;
}
