#include "engine/vout/VideoSync.h"

#include <algorithm>
#include <climits>

#include "platform/Format.h"

namespace {

using Int128 = __int128;

// ANumerator ÷ ADenominator (ADenominator > 0) rounded down.
Int128 FloorDiv(Int128 ANumerator, Int128 ADenominator)
{
    Int128 q = ANumerator / ADenominator;
    if (ANumerator % ADenominator < 0)
        --q;
    return q;
}

// ANumerator ÷ ADenominator (ADenominator > 0) rounded to the nearest integer,
// ties to even, as Round does with the real quotient.
Int128 RoundHalfEven(Int128 ANumerator, Int128 ADenominator)
{
    Int128 q = FloorDiv(ANumerator, ADenominator);
    const Int128 r = ANumerator - q * ADenominator;
    if (2 * r > ADenominator || (2 * r == ADenominator && (q & 1) != 0))
        ++q;
    return q;
}

int64_t ClampToInt64(Int128 AValue)
{
    return static_cast<int64_t>(std::clamp<Int128>(AValue, INT64_MIN, INT64_MAX));
}

bool VariableRate(const TVideoSyncInput& AInput)
{
    return AInput.Method == 2 || (AInput.Method < 0 && AInput.VariableFpsFormat);
}

// A time in microseconds as encoder ticks: N / D, D > 0.
struct TTicks {
    Int128 N, D;
};

TTicks Ticks(const TVideoSyncInput& AInput, Int128 AMicroseconds)
{
    return {(AMicroseconds - AInput.StartTime) * AInput.TimeBase.den,
            static_cast<Int128>(1000000) * AInput.TimeBase.num};
}

// Of AFrames copies from ASyncOpts on, those that begin before the content's
// end and its slack.
int64_t CopiesWithinContent(const TVideoSyncInput& AInput, int64_t ASyncOpts, int64_t AFrames)
{
    if (AInput.ContentEndTime == INT64_MAX)
        return AFrames;
    const TTicks end = Ticks(AInput, static_cast<Int128>(AInput.ContentEndTime) + ContentEndSlack);
    const Int128 firstAfter = -FloorDiv(-end.N, end.D);  // rounded up
    return static_cast<int64_t>(std::clamp<Int128>(firstAfter - ASyncOpts, 0, AFrames));
}

bool Timed(const TVideoSyncInput& AInput)
{
    return AInput.TimeBase.num > 0 && AInput.TimeBase.den > 0;
}

// The content's bound, the counts and the frame limit on the copies decided
// from AInput.SyncOpts on: held copies first, then the picture's.
TVideoSyncDecision Bounded(const TVideoSyncInput& AInput, TVideoSyncDecision ADecision,
                           bool APicture)
{
    TVideoSyncDecision& d = ADecision;
    const int64_t decided = int64_t{d.Held} + d.Frames;
    const int64_t within =
        Timed(AInput) ? CopiesWithinContent(AInput, d.SyncOpts, decided) : decided;
    d.Held = static_cast<int>(std::min<int64_t>(d.Held, within));
    d.Frames = static_cast<int>(within - d.Held);
    // A picture past the content's end leaves the output's time as it was.
    if (within == 0)
        d.SyncOpts = AInput.SyncOpts;
    d.Dropped = APicture && d.Frames == 0;
    d.Duplicates = d.Held + std::max(d.Frames - 1, 0);
    const int64_t room =
        std::max<int64_t>(static_cast<int64_t>(AInput.FrameLimit) - AInput.FrameNumber, 0);
    d.Held = static_cast<int>(std::min<int64_t>(d.Held, room));
    d.Frames = static_cast<int>(std::min<int64_t>(d.Frames, room - d.Held));
    return d;
}

int ClampToInt(Int128 AValue)
{
    return static_cast<int>(std::clamp<Int128>(AValue, 0, INT_MAX));
}

// Whether the picture after this one, ASpacing ticks on (N / D with the
// picture's M / D from the output's time), is nearer the tick AFirst ticks
// on, where this one's first copy goes, and goes to that tick itself.
bool SuccessorNearer(Int128 AM, Int128 ASpacing, Int128 AD, int AFirst)
{
    const Int128 tick = static_cast<Int128>(AFirst) * AD;
    const Int128 after = AM + ASpacing - tick;  // the successor past the tick
    return 2 * after < AD && after < tick - AM;
}

}  // namespace

TVideoSyncDecision DecideVideoSync(const TVideoSyncInput& AInput)
{
    TVideoSyncDecision d;
    d.SyncOpts = AInput.SyncOpts;
    if (!Timed(AInput))
        return Bounded(AInput, d, false);
    // sync time = N / D encoder ticks; vdelta = M / D.
    const TTicks sync = Ticks(AInput, AInput.Pts);
    const Int128 n = sync.N;
    const Int128 den = sync.D;
    if (AInput.Method == 0) {
        d.SyncOpts = ClampToInt64(RoundHalfEven(n, den));
        return Bounded(AInput, d, true);
    }
    const Int128 m = n - static_cast<Int128>(AInput.SyncOpts) * den;
    if (10 * m < -11 * den) {
        d.Frames = 0;
    } else if (VariableRate(AInput)) {
        if (10 * m <= -6 * den)
            d.Frames = 0;
        else if (10 * m > 6 * den)
            d.SyncOpts = ClampToInt64(RoundHalfEven(n, den));
    } else if (AInput.Holding) {
        d.Held = ClampToInt(RoundHalfEven(m, den));
    } else if (10 * m > 11 * den) {
        d.Frames = ClampToInt(RoundHalfEven(m, den));
    }
    if (!VariableRate(AInput) && d.Frames > 0 && AInput.Spacing > 0 &&
        SuccessorNearer(m, static_cast<Int128>(AInput.Spacing) * AInput.TimeBase.den, den, d.Held))
        d.Frames = 0;
    return Bounded(AInput, d, true);
}

TVideoSyncDecision DecideHeldTail(const TVideoSyncInput& AInput)
{
    TVideoSyncDecision d;
    d.SyncOpts = AInput.SyncOpts;
    d.Frames = 0;
    if (!Timed(AInput) || AInput.Method == 0)
        return Bounded(AInput, d, false);
    const TTicks end = Ticks(AInput, AInput.Pts);
    const Int128 lead = RoundHalfEven(end.N, end.D) - AInput.SyncOpts;
    if (lead <= 0)
        return Bounded(AInput, d, false);
    if (VariableRate(AInput)) {
        d.SyncOpts = ClampToInt64(AInput.SyncOpts + lead - 1);
        d.Held = 1;
    } else {
        d.Held = ClampToInt(lead);
    }
    return Bounded(AInput, d, false);
}

bool StillPictureDue(const TVideoSyncInput& AInput)
{
    const AVRational tb = AInput.TimeBase;
    if (tb.num <= 0 || tb.den <= 0)
        return false;
    const TTicks sync = Ticks(AInput, AInput.Pts);
    return sync.N - static_cast<Int128>(AInput.SyncOpts) * sync.D >= sync.D;
}

void CountDupOrDrop(const TVideoSyncDecision& ADecision, int& ADups, int& ADrops, bool& AShow)
{
    if (ADecision.Dropped)
        ++ADrops;
    ADups += ADecision.Duplicates;
    if (ADecision.Dropped || ADecision.Duplicates > 0)
        AShow = true;
}

std::string DupOrDropText(const TVideoSyncDecision& ADecision)
{
    if (ADecision.Dropped)
        return "*** drop!";
    if (ADecision.Duplicates > 0)
        return Format("*** %d dup!", ADecision.Duplicates);
    return {};
}
