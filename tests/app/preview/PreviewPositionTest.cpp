// The slider and label arithmetic, with the durations a file can report:
// known, 0 (a picture sequence) and unknown (-1, a raw stream).
#include <gtest/gtest.h>

#include "app/preview/PreviewPosition.h"

namespace {

TEST(PreviewPosition, SeekTargetsNeverFallBeforeTheStart)
{
    struct TCase {
        int64_t Duration;
        int Value;
        int64_t Target;
    };
    const TCase cases[] = {
        {2000000, 0, 0},
        {2000000, 241, 2000000},
        {2000000, 120, 995850},
        {0, 120, 0},
        {0, 241, 0},
        {-1, 0, 0},
        {-1, 120, 0},
        {-1, 241, 0},
        // 64-bit product: an hour-long file at the slider's end.
        {3600000000, 241, 3600000000},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SeekTargetOf(c.Duration, c.Value, 241), c.Target)
            << c.Duration << " at " << c.Value;
    // A slider without a range seeks to the start.
    EXPECT_EQ(SeekTargetOf(2000000, 5, 0), 0);
}

TEST(PreviewPosition, TheSliderMovesOnlyWithAKnownDuration)
{
    EXPECT_EQ(SliderValueAt(1000000, 2000000, 241), 120);
    EXPECT_EQ(SliderValueAt(2000000, 2000000, 241), 241);
    EXPECT_EQ(SliderValueAt(3600000000, 3600000000, 241), 241);
    EXPECT_EQ(SliderValueAt(500000, 0, 241), std::nullopt);
    EXPECT_EQ(SliderValueAt(500000, -1, 241), std::nullopt);
    EXPECT_EQ(SliderValueAt(-40000, 2000000, 241), std::nullopt);
}

TEST(PreviewPosition, TimesShowNoNegativeDuration)
{
    EXPECT_EQ(DurationLabelText(2000000), QStringLiteral("2.000000"));
    EXPECT_EQ(DurationLabelText(0), QStringLiteral("0.000000"));
    EXPECT_EQ(DurationLabelText(-1), QStringLiteral("N/A"));
    EXPECT_EQ(SecondsText(1234567), QStringLiteral("1.234567"));
}

TEST(PreviewPosition, StateNamesForTheLog)
{
    const std::pair<TPlayState, const char*> names[] = {
        {psPlay, "Play"}, {psPause, "Pause"}, {psResume, "Resume"},
        {psStep, "Step"}, {psStop, "Stop"},   {psEnd, "End"},
    };
    for (const auto& [state, name] : names)
        EXPECT_EQ(PlayStateName(state), QString::fromLatin1(name));
}

}  // namespace
