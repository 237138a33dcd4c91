// A decoded picture's time: the chosen stamp, and the three exceptions to it.
#include <gtest/gtest.h>

#include "player/video/PictureTiming.h"

namespace {

// The library's marker for a missing stamp. It is used both as an input stamp and as the expected
// time of the after-the-latest rows.
constexpr int64_t NoStamp = AV_NOPTS_VALUE;
using Step = TPictureTimeStep;

// Turns a step into words, so a failed check on the step prints names rather than enum numbers.
// The final return covers a value outside the four listed steps.
const char* StepName(Step AStep)
{
    switch (AStep) {
    case Step::ChosenStamp:
        return "chosen stamp";
    case Step::AfterLatest:
        return "after the latest";
    case Step::OwnStamp:
        return "own stamp";
    case Step::DecodingStampMovedBack:
        return "decoding stamp moved back";
    }
    return "?";
}

TEST(PictureTiming, TheChosenStampSaveForThreeExceptions)
{
    // The decoder holds 2 back in every row but the last.
    struct TCase {
        const char* what;
        int32_t reorder;
        int64_t reordered, dts, faultyPts, faultyDts;
        bool decodingOnly, partial;
        int64_t lead;
        Step step;
        int64_t time;
        // Defaults to 2, so only the last row, which gives 0, sets its own delay.
        int64_t delay = 2;
    };
    // Worked numbers for the moved-back rows: dts 30, delay 2 and lead 0 give 30 - (2 - 0) = 28. A
    // lead of 1 gives 29. A lead equal to the delay gives 30. With decoding stamps only, the stamp
    // 40 moves back to 38. A lead beyond the delay still gives 30, never more.
    const TCase cases[] = {
        // The rule.
        {"own stamp, fewer faults", -1, 40, 30, 1, 2, false, false, 0, Step::ChosenStamp, 40},
        {"own stamp asked for", 1, 40, 30, 0, 0, false, false, 0, Step::ChosenStamp, 40},
        {"a stamp equal to the decoding one, with a lead", -1, 30, 30, 0, 0, false, true, 1,
         Step::ChosenStamp, 30},
        {"a stamp equal to the decoding one, every packet stamped", -1, 30, 30, 0, 0, false, false,
         0, Step::ChosenStamp, 30},
        // 1: no stamp.
        {"no stamp", -1, NoStamp, NoStamp, 0, 0, false, false, 0, Step::AfterLatest, NoStamp},
        {"no stamp, decoding stamps asked for", 0, NoStamp, NoStamp, 0, 0, true, true, 0,
         Step::AfterLatest, NoStamp},
        // 2: stamps that lead beyond the delay, on a tie of the fault counts.
        {"lead beyond the delay", -1, 40, 30, 0, 0, false, false, 3, Step::OwnStamp, 40},
        {"lead beyond the delay, another automatic value", 2, 40, 30, 1, 1, false, false, 3,
         Step::OwnStamp, 40},
        {"lead beyond the delay, decoding stamps asked for", 0, 40, 30, 0, 0, false, false, 3,
         Step::DecodingStampMovedBack, 30},
        {"lead beyond the delay, own stamps more faulty", -1, 40, 30, 2, 1, false, false, 3,
         Step::DecodingStampMovedBack, 30},
        {"lead beyond the delay, no own stamp", -1, NoStamp, 30, 0, 0, false, false, 3,
         Step::DecodingStampMovedBack, 30},
        {"lead equal to the delay", -1, 40, 30, 0, 0, false, false, 2, Step::DecodingStampMovedBack,
         30},
        // 3: a decoding stamp, back by the delay less the lead.
        {"decoding stamp on a tie", -1, 40, 30, 0, 0, false, false, 0, Step::DecodingStampMovedBack,
         28},
        {"decoding stamp asked for, a lead below the delay", 0, 40, 30, 0, 0, false, false, 1,
         Step::DecodingStampMovedBack, 29},
        {"decoding stamp alone", 1, NoStamp, 30, 0, 0, false, false, 0,
         Step::DecodingStampMovedBack, 28},
        {"decoding stamps only, own stamp asked for", 1, 40, 30, 0, 0, true, false, 0,
         Step::DecodingStampMovedBack, 38},
        {"a copied stamp of a stream partly stamped", -1, 30, 30, 0, 0, false, true, 0,
         Step::DecodingStampMovedBack, 28},
        {"decoding stamp, a decoder that holds none back", -1, 40, 30, 0, 0, false, false, 0,
         Step::DecodingStampMovedBack, 30, 0},
    };
    // Each row fills a fresh stamps object, so no field carries over from the row before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPictureStamps stamps;
        stamps.Reordered = c.reordered;
        stamps.Dts = c.dts;
        stamps.DecoderReorderPts = c.reorder;
        stamps.FaultyPts = c.faultyPts;
        stamps.FaultyDts = c.faultyDts;
        stamps.DecodingStampsOnly = c.decodingOnly;
        stamps.StampsPartial = c.partial;
        stamps.StampLead = c.lead;
        stamps.Delay = c.delay;
        // Only the step and the time of the result are checked.
        const TPictureTime time = TimePicture(stamps);
        EXPECT_STREQ(StepName(time.Step), StepName(c.step));
        // The time is checked on every row, so the after-the-latest rows must also give NoStamp
        // back.
        EXPECT_EQ(time.Time, c.time);
    }
}

}  // namespace
