#include "player/events/PositionReport.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavutil/avutil.h>
}

#include "platform/Numbers.h"

namespace {

int64_t ClockPosition(const TPositionInput& AInput)
{
    // The file's start is the origin: a stream may start a little later
    // than the file, never earlier.
    int64_t position = std::max<int64_t>(0, Round(AInput.Clock * 1000000.0) - AInput.StartTime);
    // Audio that runs out before the container's end: the end has come.
    if (!AInput.HasVideo && AInput.AudioDuration > 0 && position >= AInput.AudioDuration &&
        AInput.Duration > position)
        position = AInput.Duration;
    return position;
}

// Records APosition as the last report when it is worth one; false when
// it is not, or when another thread reported first. ARising: a position
// before the last report is not worth one.
bool TakeReport(std::atomic<int64_t>& ALastPTS, int64_t APosition, bool AAtEnd, bool ARising)
{
    int64_t last = ALastPTS.load();
    for (;;) {
        // The exact end is reported once, however close the last report was.
        const bool worth =
            last == AV_NOPTS_VALUE ||
            ((!ARising || APosition > last) &&
             (AAtEnd ? last != APosition : std::llabs(APosition - last) > PositionReportThreshold));
        if (!worth)
            return false;
        if (ALastPTS.compare_exchange_weak(last, APosition))
            return true;
    }
}

}  // namespace

int64_t CurrentPosition(const TPositionInput& AInput, bool AEnded)
{
    if (AInput.Duration <= 0)
        return ClockPosition(AInput);
    // Once the end is raised the playback is at its end, wherever the clock
    // stood when the last sound went to the device. Before it the clock may
    // run past the duration (past the last picture, while a stream that does
    // not play outlasts it): the position never does.
    return AEnded ? AInput.Duration : std::min(ClockPosition(AInput), AInput.Duration);
}

TPositionOutcome CheckPosition(const TPositionInput& AInput, std::atomic<int64_t>& ALastPTS,
                               std::atomic<int32_t>& AEventEOF)
{
    TPositionOutcome out;
    if (!AInput.HasVideo && !AInput.HasAudio)
        return out;
    out.Checked = true;
    out.Position = ClockPosition(AInput);
    const bool atEnd = AInput.Duration > 0 && out.Position >= AInput.Duration;
    if (atEnd)
        out.Position = AInput.Duration;
    // After the end of this stretch, the clock runs on past the last picture.
    const bool ended = AEventEOF.load() >= AInput.EndSerial;
    out.Report =
        !ended && !AInput.Stale && TakeReport(ALastPTS, out.Position, atEnd, AInput.Rising);

    // A capture device never ends. Any other input ends once per stretch:
    // a seek starts a new one.
    if (!AInput.IsDevice && AInput.EndReached && !AInput.Paused) {
        int32_t raised = AEventEOF.load();
        while (raised < AInput.EndSerial && !out.RaiseEnd)
            out.RaiseEnd = AEventEOF.compare_exchange_weak(raised, AInput.EndSerial);
    }

    // Past the end the clock stands at the duration.
    out.Current = CurrentPosition(AInput, ended || out.RaiseEnd);

    if (AInput.PlayTime == AV_NOPTS_VALUE)
        return out;
    const int64_t limit =
        AInput.PlayStart != AV_NOPTS_VALUE ? AInput.PlayStart + AInput.PlayTime : AInput.PlayTime;
    if (out.Position < limit)
        return out;
    switch (AInput.Repeat) {
    case rtStop:
        out.Action = TPlayLimitAction::Stop;
        break;
    case rtLoop:
        out.Action = AInput.PlayStart != AV_NOPTS_VALUE ? TPlayLimitAction::SeekToStart
                                                        : TPlayLimitAction::SeekToZero;
        break;
    default:
        break;
    }
    return out;
}
