#include "engine/vout/VideoSync.h"

#include <algorithm>
#include <climits>

#include "platform/Format.h"

namespace {

using Int128 = __int128;

// ANumerator ÷ ADenominator (ADenominator > 0) rounded to the nearest integer,
// ties to even, as Round does with the real quotient.
Int128 RoundHalfEven(Int128 ANumerator, Int128 ADenominator)
{
    Int128 q = ANumerator / ADenominator;
    Int128 r = ANumerator % ADenominator;
    if (r < 0) {  // floor division
        --q;
        r += ADenominator;
    }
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

}  // namespace

TVideoSyncDecision DecideVideoSync(const TVideoSyncInput& AInput)
{
    TVideoSyncDecision d;
    d.SyncOpts = AInput.SyncOpts;
    const AVRational tb = AInput.TimeBase;
    if (tb.num > 0 && tb.den > 0) {
        // sync time = N / D encoder ticks; vdelta = M / D.
        const Int128 n = static_cast<Int128>(AInput.Pts - AInput.StartTime) * tb.den;
        const Int128 den = static_cast<Int128>(1000000) * tb.num;
        if (AInput.Method == 0) {
            d.SyncOpts = ClampToInt64(RoundHalfEven(n, den));
        } else {
            const Int128 m = n - static_cast<Int128>(AInput.SyncOpts) * den;
            if (10 * m < -11 * den) {
                d.Frames = 0;
            } else if (VariableRate(AInput)) {
                if (10 * m <= -6 * den)
                    d.Frames = 0;
                else if (10 * m > 6 * den)
                    d.SyncOpts = ClampToInt64(RoundHalfEven(n, den));
            } else if (10 * m > 11 * den) {
                d.Frames = static_cast<int>(std::min<Int128>(RoundHalfEven(m, den), INT_MAX));
            }
            d.Dropped = d.Frames == 0;
            d.Duplicates = std::max(d.Frames - 1, 0);
        }
    }
    const int64_t room = static_cast<int64_t>(AInput.FrameLimit) - AInput.FrameNumber;
    d.Frames = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(d.Frames, room), 0, INT_MAX));
    return d;
}

void CountDupOrDrop(const TVideoSyncDecision& ADecision, int& ADups, int& ADrops, bool& AShow)
{
    if (ADecision.Dropped) {
        ++ADrops;
        AShow = true;
    } else if (ADecision.Duplicates > 0) {
        ADups += ADecision.Duplicates;
        AShow = true;
    }
}

std::string DupOrDropText(const TVideoSyncDecision& ADecision)
{
    if (ADecision.Dropped)
        return "*** drop!";
    if (ADecision.Duplicates > 0)
        return Format("*** %d dup!", ADecision.Duplicates);
    return {};
}
