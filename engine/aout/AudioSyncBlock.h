#pragma once
// One block of decoded audio into an output's frame queue, kept in step with
// the clock of its sync input: the decision of DecideAudioSync applied.

#include "engine/aout/AudioFrameQueue.h"
#include "engine/aout/AudioSync.h"

struct TSyncedBlock {
    TAudioSyncDecision Decision;
    // False when the conversion failed and the block was lost.
    bool Converted = true;
};

// AInput carries the method, clock, rates and threshold; the output stream's
// sync_opts (ASyncOpts) and the input stream's is_start (AIsStart) are read
// and updated here before any frame leaves, so that a sink counting the
// frames it encodes into ASyncOpts counts on from the decision. Silence goes
// in before the block, a dropped front is skipped, a compensation is handed
// to the resampler. The first samples of a queue set where its count starts:
// the output time they belong to, samples before the output's start left
// out; with AInput.FromOutputStart the count starts at the output's start,
// silence up to them.
TSyncedBlock WriteSyncedBlock(TAudioFrameQueue& AQueue, TAudioSyncInput AInput,
                              const uint8_t* const* AData, int ASamples, TAudioFrameSink& ASink,
                              int64_t& ASyncOpts, bool& AIsStart);
