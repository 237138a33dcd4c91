// The decisions that keep an audio output in step with its input clock,
// counted in samples.

#include <gtest/gtest.h>

#include "engine/aout/AudioSync.h"

namespace {

// One row of the decision table: an input and the decision fields expected from it. IsStartAfter
// is the start flag the decision hands back, and Consumed says whether the whole block is used up
// by a drop.
struct TSyncCase {
    const char* Name;
    TAudioSyncInput In;
    TAudioSyncAction Action;
    int64_t Drop;
    int64_t Pad;
    int Compensation;
    bool IsStartAfter;
    bool Consumed;
};

// One second of output at 44.1 kHz lagging by ADrift samples.
TAudioSyncInput Drift(int AMethod, int64_t ADrift, bool AIsStart, int AInRate = 44100,
                      int AOutRate = 44100)
{
    TAudioSyncInput in;
    in.Method = AMethod;
    in.SyncSeconds = 1.0;
    in.OutRate = AOutRate;
    in.InRate = AInRate;
    // At one second the clock wants AOutRate samples, so the output is ADrift samples behind, or
    // ahead when ADrift is negative; Drift(1, 100, true) gives SyncOpts 44000 against a clock of
    // 44100.
    in.SyncOpts = AOutRate - ADrift;
    in.BlockSamples = 1152;
    in.IsStart = AIsStart;
    in.DriftThreshold = 0.1f;  // the transcoder keeps it as a Single
    return in;
}

TEST(AudioSync, DecisionsInSamples)
{
    // Nothing written at 2 s, so the output is 2 * 44100 = 88200 samples behind.
    TAudioSyncInput lateStart = Drift(1, 0, true);
    lateStart.SyncSeconds = 2.0;
    lateStart.SyncOpts = 0;
    // 43000 written plus 1100 still queued make 44100, matching the clock, so no action is
    // expected.
    TAudioSyncInput queued = Drift(1, 0, false);
    queued.SyncOpts = 43000;
    queued.QueuedSamples = 1100;

    using A = TAudioSyncAction;
    // 0.1 s is 4410 samples at 44.1 kHz: 4410 is left and 4411 is padded. In "drops count input
    // samples" the output runs at 22050, so being 100 output samples ahead means dropping 200
    // input samples. Methods 10 and 1000 show the compensation clipped to the method's value in
    // both directions.
    const TSyncCase cases[] = {
        {"drift of 30 does nothing", Drift(1, 30, true), A::None, 0, 0, 0, true, false},
        {"output ahead by 30 does nothing", Drift(1, -30, true), A::None, 0, 0, 0, true, false},
        {"drift of 100 at the start is padded", Drift(1, 100, true), A::Pad, 0, 100, 0, false,
         false},
        {"drift of 100 later is left", Drift(1, 100, false), A::None, 0, 0, 0, false, false},
        {"0.1 s later is still left", Drift(1, 4410, false), A::None, 0, 0, 0, false, false},
        {"beyond 0.1 s later is padded", Drift(1, 4411, false), A::Pad, 0, 4411, 0, false, false},
        {"2 s late start pads 88200", lateStart, A::Pad, 0, 88200, 0, false, false},
        {"queued samples count as written", queued, A::None, 0, 0, 0, false, false},
        {"ahead at the start drops", Drift(1, -100, true), A::Drop, 100, 0, 0, false, false},
        {"ahead beyond 0.1 s drops", Drift(1, -5000, false), A::Drop, 1152, 0, 0, false, true},
        {"dropping the whole block keeps the start", Drift(1, -2000, true), A::Drop, 1152, 0, 0,
         true, true},
        {"drops count input samples", Drift(1, -100, true, 44100, 22050), A::Drop, 200, 0, 0, false,
         false},
        {"method 10 compensates within the threshold", Drift(10, 100, false), A::Compensate, 0, 0,
         10, false, false},
        {"compensation is clipped both ways", Drift(10, -60, false), A::Compensate, 0, 0, -10,
         false, false},
        {"a wide method compensates the whole drift", Drift(1000, 100, false), A::Compensate, 0, 0,
         100, false, false},
        {"method 10 below 50 does nothing", Drift(10, 40, false), A::None, 0, 0, 0, false, false},
        {"method 10 still pads at the start", Drift(10, 100, true), A::Pad, 0, 100, 0, false,
         false},
    };
    for (const TSyncCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAudioSyncDecision d = DecideAudioSync(c.In);
        EXPECT_EQ(d.Action, c.Action);
        EXPECT_EQ(d.DropSamples, c.Drop);
        EXPECT_EQ(d.PadSamples, c.Pad);
        EXPECT_EQ(d.Compensation, c.Compensation);
        EXPECT_EQ(d.IsStart, c.IsStartAfter);
        EXPECT_EQ(d.BlockConsumed, c.Consumed);
        // SyncOpts leaves the decision unchanged in every row, since each row has a nonzero
        // method.
        EXPECT_EQ(d.SyncOpts, c.In.SyncOpts);
    }
}

// With method 0 no action is taken. SyncOpts is reset to the clock less what is queued: 1.5 *
// 44100 = 66150, minus 1000, gives 65150.
TEST(AudioSync, WithoutMethodTheOutputTimeFollowsTheClock)
{
    TAudioSyncInput in = Drift(0, 5000, true);
    in.SyncSeconds = 1.5;
    in.QueuedSamples = 1000;
    const TAudioSyncDecision d = DecideAudioSync(in);
    EXPECT_EQ(d.Action, TAudioSyncAction::None);
    EXPECT_EQ(d.SyncOpts, 66150 - 1000);
    EXPECT_TRUE(d.IsStart);

    // half a sample rounds to even
    in.SyncSeconds = 0.5 / 44100 * 5;  // 2.5 samples
    in.QueuedSamples = 0;
    // With nothing queued, 2.5 samples becomes 2, not 3.
    EXPECT_EQ(DecideAudioSync(in).SyncOpts, 2);
}

// Each decision has its message. A decision with no action gives an empty string, and the
// compensation text shows the drift with six decimals, the compensation and the input rate.
TEST(AudioSync, Messages)
{
    TAudioSyncInput lateStart = Drift(1, 0, true);
    lateStart.SyncSeconds = 2.0;
    lateStart.SyncOpts = 0;
    EXPECT_EQ(AudioSyncMessage(DecideAudioSync(lateStart), 44100),
              "adding 88200 audio samples of silence");
    EXPECT_EQ(AudioSyncMessage(DecideAudioSync(Drift(1, -100, true)), 44100),
              "discarding 100 audio samples");
    EXPECT_EQ(AudioSyncMessage(DecideAudioSync(Drift(10, 100, false)), 44100),
              "compensating audio timestamp drift:100.000000 compensation:10 in:44100");
    EXPECT_EQ(AudioSyncMessage(DecideAudioSync(Drift(1, 30, true)), 44100), "");
}

}  // namespace
