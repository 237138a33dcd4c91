/*
 * Turns a seek request into the position and signed distance handed to the demux thread. Absolute
 * targets are capped at the duration and shifted by the start time; relative ones add the delta to
 * the clock in microseconds, or to the byte position.
 */
#include "player/control/SeekTarget.h"

#include "platform/Numbers.h"

namespace {

// Bytes a second assumed for a byte seek when the container tells no bit rate.
constexpr double DefaultBytesPerSecond = 180000.0;

}  // namespace

TSeekTarget AbsoluteSeekTarget(int64_t APTS, TSeekFlags AFlags, int64_t ADuration,
                               int64_t AStartTime)
{
    if (AFlags.Contains(TSeekFlag::sfByte))
        return {APTS, 0};
    int64_t target = APTS;
    if (ADuration != AV_NOPTS_VALUE && APTS > ADuration)
        target = ADuration;
    if (AStartTime != AV_NOPTS_VALUE)
        target += AStartTime;
    return {target, APTS <= 0 ? 1 : 0};
}

TSeekTarget RelativeSeekTarget(double ADelta, TSeekFlags AFlags, double AClock, int64_t ABitRate,
                               int64_t ABytePos)
{
    if (AFlags.Contains(TSeekFlag::sfByte)) {
        // For example, ADelta 10 at ABitRate 1,440,000 gives 10 × 1,440,000 / 8 = 1,800,000 bytes.
        // From ABytePos 5,000,000 that yields Pos 6,800,000 and Rel 1,800,000.
        const double incr = ABitRate != 0 ? ADelta * static_cast<double>(ABitRate) / 8.0
                                          : ADelta * DefaultBytesPerSecond;
        return {Round(static_cast<double>(ABytePos) + incr), Round(incr)};
    }
    return {Round((AClock + ADelta) * 1000000.0), Round(ADelta * 1000000.0)};
}
