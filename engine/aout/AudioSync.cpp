/*
 * Turns the sync input's clock, the samples already sent and the samples queued into one
 * correction for the next block. The correction is none, a dropped front, silence in front, or a
 * bounded resampler stretch. Delta compares the clock with the output in output samples; a drop
 * converts it to input samples.
 */
#include "engine/aout/AudioSync.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "platform/Numbers.h"

TAudioSyncDecision DecideAudioSync(const TAudioSyncInput& AInput)
{
    TAudioSyncDecision d;
    d.SyncOpts = AInput.SyncOpts;
    d.IsStart = AInput.IsStart;
    // For example, 2.5 s at 48000 Hz is 120000 output samples.
    const double clockSamples = AInput.SyncSeconds * AInput.OutRate;

    if (AInput.Method == 0) {
        // No correction: the output time simply follows the input clock.
        d.SyncOpts = Round(clockSamples) - AInput.QueuedSamples;
        return d;
    }

    d.Delta = clockSamples - static_cast<double>(AInput.SyncOpts) -
              static_cast<double>(AInput.QueuedSamples);
    if (std::fabs(d.Delta) <= AudioDriftTolerance)
        return d;

    // A first block, or a drift past the threshold, is corrected at once by a drop or a pad. At
    // 48000 Hz, a 0.1 s threshold is 4800 samples.
    if (AInput.IsStart || std::fabs(d.Delta) > AInput.DriftThreshold * AInput.OutRate) {
        // The drift in input samples, cut toward zero.
        const auto inputDelta = static_cast<int64_t>(d.Delta * AInput.InRate / AInput.OutRate);
        if (inputDelta < 0) {
            d.Action = TAudioSyncAction::Drop;
            d.DropSamples = std::min(-inputDelta, AInput.BlockSamples);
            d.BlockConsumed = d.DropSamples >= AInput.BlockSamples;
            // A block dropped whole leaves the first correction still to come.
            if (!d.BlockConsumed)
                d.IsStart = false;
        } else {
            d.Action = TAudioSyncAction::Pad;
            d.PadSamples = d.Delta > 0 ? static_cast<int64_t>(d.Delta) : 0;
            d.IsStart = false;
        }
        return d;
    }

    if (AInput.Method > 1) {
        d.Action = TAudioSyncAction::Compensate;
        const auto drift = static_cast<int64_t>(d.Delta);
        d.Compensation =
            static_cast<int>(std::clamp<int64_t>(drift, -AInput.Method, AInput.Method));
    }
    return d;
}

std::string AudioSyncMessage(const TAudioSyncDecision& ADecision, int AOutRate)
{
    switch (ADecision.Action) {
    case TAudioSyncAction::Drop:
        // The counts in these messages come from Delta, in output samples.
        return Format("discarding %lld audio samples", static_cast<long long>(-ADecision.Delta));
    case TAudioSyncAction::Pad:
        return Format("adding %lld audio samples of silence",
                      static_cast<long long>(ADecision.Delta));
    case TAudioSyncAction::Compensate:
        return Format("compensating audio timestamp drift:%f compensation:%d in:%d",
                      ADecision.Delta, ADecision.Compensation, AOutRate);
    case TAudioSyncAction::None:
        break;
    }
    return {};
}
