/*
 * Applies DecideAudioSync to one block. The live sync_opts, is_start and queue fill go in, and the
 * decision's counters are written back before anything is written to the queue. The queue then
 * gets silence, a skip or a compensation, followed by the block.
 */
#include "engine/aout/AudioSyncBlock.h"

#include <algorithm>
#include <utility>

TSyncedBlock WriteSyncedBlock(TAudioFrameQueue& AQueue, TAudioSyncInput AInput,
                              const uint8_t* const* AData, int ASamples, TAudioFrameSink& ASink,
                              int64_t& ASyncOpts, bool& AIsStart)
{
    AInput.SyncOpts = ASyncOpts;
    AInput.IsStart = AIsStart;
    AInput.QueuedSamples = AQueue.QueuedSamples();
    AInput.BlockSamples = ASamples;
    TSyncedBlock result;
    result.Decision = DecideAudioSync(AInput);
    const TAudioSyncDecision& d = result.Decision;
    ASyncOpts = d.SyncOpts;
    AIsStart = d.IsStart;
    int skip = 0;
    // Only the first samples of a queue set where its time stamps start.
    if (!AQueue.Started()) {
        if (ASyncOpts < 0 && d.Action == TAudioSyncAction::None) {
            // Input samples that fall before the output's start.
            const int64_t early =
                std::min<int64_t>(-ASyncOpts * AInput.InRate / AInput.OutRate, ASamples);
            skip = static_cast<int>(early);
            ASyncOpts = std::min<int64_t>(ASyncOpts + early * AInput.OutRate / AInput.InRate, 0);
        }
        if (AInput.FromOutputStart && ASyncOpts > 0 && d.Action == TAudioSyncAction::None) {
            // The sink counts the silence back into ASyncOpts.
            const int64_t late = std::exchange(ASyncOpts, 0);
            AQueue.SetNextPts(0);
            AQueue.WriteSilence(late, ASink);
        } else {
            AQueue.SetNextPts(std::max<int64_t>(ASyncOpts, 0));
        }
    }
    switch (d.Action) {
    case TAudioSyncAction::Drop:
        // When everything is dropped, nothing is written, the queue stays unstarted and Converted
        // stays true.
        if (d.BlockConsumed)
            return result;
        skip = static_cast<int>(d.DropSamples);
        break;
    case TAudioSyncAction::Pad:
        AQueue.WriteSilence(d.PadSamples, ASink);
        break;
    case TAudioSyncAction::Compensate:
        // The stretch is spread over one second of output samples.
        AQueue.Compensate(d.Compensation, AInput.OutRate);
        break;
    case TAudioSyncAction::None:
        break;
    }
    result.Converted = AQueue.Write(AData, ASamples, skip, ASink);
    return result;
}
