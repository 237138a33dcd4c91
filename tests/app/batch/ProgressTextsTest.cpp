// The progress columns of a row: percent (at most 99 while the task runs,
// "N/A" without a total or a converted time), frames per second only when above 0,
// converted time and size ("N/A" when the engine knows none).

#include "app/batch/ProgressTexts.h"

#include <gtest/gtest.h>

TEST(ProgressTexts, Table)
{
    const struct {
        int64_t Current, Total;
        int FPS;
        int64_t Size;
        const char* Percent;
        std::optional<std::string> FPSText;
        const char* Time;
        const char* SizeText;
    } cases[] = {
        {0, 2000000, 0, 0, "0%", std::nullopt, "00:00:00", "0MB"},
        {999999, 2000000, 25, 1572864, "49%", "25", "00:00:00", "1,5MB"},
        // The whole duration converted: the task has still to end.
        {2000000, 2000000, 31, 3145728, "99%", "31", "00:00:02", "3MB"},
        // A file that misstates its duration.
        {3723000000, 2000000, 12, 0, "99%", "12", "01:02:03", "0MB"},
        {5000000, 0, 25, 0, "N/A", "25", "00:00:05", "0MB"},
        {5000000, -1, -3, 0, "N/A", std::nullopt, "00:00:05", "0MB"},
        // No output time yet: the engine's no-output time of 1e10 seconds
        // (a WAV header without samples), or a time below 0; no size known.
        {10000000000000000, 2000000, 0, 44, "N/A", std::nullopt, "N/A", "0MB"},
        {-1, 2000000, 0, -1, "N/A", std::nullopt, "N/A", "N/A"},
    };
    for (const auto& c : cases) {
        TProgressInfo info;
        info.CurrentDuration = c.Current;
        info.TotalDuration = c.Total;
        info.FPS = c.FPS;
        info.CurrentSize = c.Size;
        const TProgressTexts texts = ProgressTexts(info, ",");
        EXPECT_EQ(PercentText(texts.Percent), c.Percent) << c.Current << "/" << c.Total;
        EXPECT_EQ(texts.FPS, c.FPSText) << c.FPS;
        EXPECT_EQ(texts.Time, c.Time) << c.Current;
        EXPECT_EQ(texts.Size, c.SizeText) << c.Size;
    }
}
