#pragma once
// Keeping an audio output in step with the clock of its sync input: whether a
// block of decoded samples is passed on as it is, trimmed at its front, given
// silence in front, or stretched through the resampler. All counts are
// samples (per channel), never bytes, so any sample format works alike.

#include <cstdint>
#include <string>

enum class TAudioSyncAction { None, Drop, Pad, Compensate };

struct TAudioSyncInput {
    // 0: follow the input clock only; 1: pad or drop; above 1: also stretch
    // by at most that many samples per second through the resampler.
    int Method = 0;
    // The sync input's time less the start time, in seconds.
    double SyncSeconds = 0;
    int OutRate = 0;  // encoder sample rate
    int InRate = 0;   // decoder sample rate
    // Output samples already passed to the encoder (the stream's sync_opts).
    int64_t SyncOpts = 0;
    // Output samples waiting for a whole encoder frame.
    int64_t QueuedSamples = 0;
    // Input samples of the block in hand.
    int64_t BlockSamples = 0;
    // Set until the input stream's first pad or drop: that one may correct
    // a drift below the threshold.
    bool IsStart = false;
    double DriftThreshold = 0.1;  // seconds
    // The output's sound is carried from the output's start, as beside
    // pictures: a first block that belongs later gets silence before it,
    // which keeps its place also where the container times the sound by
    // its samples from the start (AVI, RealMedia).
    bool FromOutputStart = false;
};

struct TAudioSyncDecision {
    TAudioSyncAction Action = TAudioSyncAction::None;
    // Output samples the output lags behind the clock (negative: ahead).
    double Delta = 0;
    // The stream's sync_opts after the decision (method 0 resets it).
    int64_t SyncOpts = 0;
    int64_t DropSamples = 0;     // input samples to cut from the block's front
    int64_t PadSamples = 0;      // output samples of silence before the block
    int Compensation = 0;        // samples to add (or remove) over OutRate samples
    bool IsStart = false;        // the input stream's is_start afterwards
    bool BlockConsumed = false;  // everything was dropped: nothing to encode
};

// Below this many samples of drift nothing is corrected.
inline constexpr double AudioDriftTolerance = 50;

TAudioSyncDecision DecideAudioSync(const TAudioSyncInput& AInput);

// The verbose log line of a decision ("" for none): "discarding ...",
// "adding ... of silence" or "compensating audio timestamp drift...".
std::string AudioSyncMessage(const TAudioSyncDecision& ADecision, int AOutRate);
