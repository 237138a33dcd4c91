// What a refresh pass does with the head picture: wait, drop or show.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "player/display/RefreshDecision.h"

namespace {

using enum TRefreshAction;

TEST(PlayerRefreshDecision, HeadPictureIsWaitedForDroppedOrShown)
{
    const struct {
        const char* name;
        TRefreshHead head;
        TRefreshAction action;
    } cases[] = {
        // Now, Due, NextDue, Queued, Forced, FrameDrop, IsDevice, Last
        {"not due", {9.99, 10.0, 10.04, 2, false, true, false}, raWait},
        {"not due, even right after a seek", {9.99, 10.0, 10.04, 2, true, true, false}, raWait},
        {"due", {10.0, 10.0, 10.04, 2, false, true, false}, raShow},
        {"due, next not passed", {10.04, 10.0, 10.04, 1, false, true, false}, raShow},
        {"late with another queued", {10.05, 10.0, 10.04, 2, false, true, false}, raDrop},
        {"late alone, within 0.5 s", {10.54, 10.0, 10.04, 1, false, true, false}, raShowLate},
        {"late alone, beyond 0.5 s", {10.55, 10.0, 10.04, 1, false, true, false}, raDrop},
        {"the last picture, beyond 0.5 s",
         {10.55, 10.0, 10.04, 1, false, true, false, true},
         raShowLate},
        {"the last picture after a seek", {10.0, 10.0, 10.04, 1, true, true, false, true}, raDrop},
        {"forced after a seek", {10.0, 10.0, 10.04, 1, true, true, false}, raDrop},
        {"forced without frame dropping", {10.0, 10.0, 10.04, 1, true, false, false}, raDrop},
        {"forced from a device", {10.0, 10.0, 10.04, 1, true, false, true}, raDrop},
        {"late, frame dropping off", {11.0, 10.0, 10.04, 2, false, false, false}, raShow},
        {"late from a device", {11.0, 10.0, 10.04, 2, false, true, true}, raShow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRefreshAction action = DecideRefresh(c.head);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(IsLate(action), c.action == raDrop || c.action == raShowLate);
    }
}

TEST(PlayerRefreshDecision, NextDueTimeComesFromTheOtherPictureOrTheDecoder)
{
    // Two queued: the other's due time.
    EXPECT_DOUBLE_EQ(NextDueTime(2, 10.0, 1.0, 10.04, 99.0), 10.04);
    EXPECT_DOUBLE_EQ(NextDueTime(2, 10.0, 1.0, 10.0, 99.0), 10.0);
    // Alone: the head's due time plus how far the decoder has got past it.
    EXPECT_DOUBLE_EQ(NextDueTime(1, 10.0, 1.0, 0.0, 1.04), 10.04);
    // Out of order: an assertion failure that ends the play thread.
    EXPECT_THROW(NextDueTime(2, 10.0, 1.0, 9.99, 1.04), EAssertionFailed);
}

}  // namespace
