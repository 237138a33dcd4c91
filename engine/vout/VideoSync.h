#pragma once
// Whether a decoded picture is dropped, written once or written several times,
// so that the video output keeps its frame rate (or its time stamps).

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <cstdint>
#include <string>

// What the decision needs of the transcoder and of one video output.
struct TVideoSyncInput {
    int Method = -1;                 // 0 pass through, 1 constant rate, 2 variable; < 0 by format
    bool VariableFpsFormat = false;  // the output format takes a variable frame rate
    int64_t Pts = 0;                 // the sync input stream's time, microseconds
    int64_t StartTime = 0;           // the conversion's start time, microseconds
    AVRational TimeBase = {1, 25};   // the encoder's time base
    int64_t SyncOpts = 0;            // output frames decided so far (encoder ticks)
    int FrameNumber = 0;             // frames written so far
    int FrameLimit = INT32_MAX;      // the video frame limit
    // The end of the input's content so far, microseconds (INT64_MAX: none
    // known): no copy of a picture goes more than ContentEndSlack past it.
    int64_t ContentEndTime = INT64_MAX;
    // A constant-rate output holds the picture written before this one: a
    // gap before this picture shows that one, not this one early.
    bool Holding = false;
    // How far apart the pictures come, microseconds (0: not known): a
    // constant-rate output leaves a picture out where the next one, due that
    // much later, comes nearer the tick it would go to.
    int64_t Spacing = 0;
};

// What a decoder's delay may put a picture behind the packets read.
constexpr int64_t ContentEndSlack = 2000000;

struct TVideoSyncDecision {
    int Held = 0;          // copies of the held picture, written first
    int Frames = 1;        // copies of the picture to encode now; 0: none
    int64_t SyncOpts = 0;  // the output's sync_opts before the first copy
    bool Dropped = false;  // the picture counts as a drop
    int Duplicates = 0;    // copies that repeat a picture: the held ones and
                           // those beyond the first
};

// The decision for one picture. The time is compared with the thresholds in
// exact integer arithmetic, so that a picture 0.6 tick early is dropped however
// its microseconds fall. A constant-rate output that holds a picture shows
// this one from the tick nearest its time on, the held one up to there;
// without one, the picture fills the gap before it. Where pictures come
// faster than ticks, a tick shows the picture nearest it: one whose
// successor (due a spacing later) is nearer the tick it would go to is
// dropped, the tie going to the picture on the screen. The end of the content
// bounds the copies, so that no picture stamped far from the input's content
// fills the gap (one picture beyond it is a drop); drops and duplicates are
// counted after that bound and before the frame limit cuts the copies.
TVideoSyncDecision DecideVideoSync(const TVideoSyncInput& AInput);

// The held picture's copies up to AInput.Pts, the end of its own time: the
// last picture lasts its length. A constant-rate output repeats it up to the
// tick nearest that end; a variable-rate one writes it once more on the tick
// before it; pass-through writes nothing. Bound as above.
TVideoSyncDecision DecideHeldTail(const TVideoSyncInput& AInput);

// Whether a still picture, offered again at the time of AInput, is due: the
// output has not yet covered a whole frame up to that time.
bool StillPictureDue(const TVideoSyncInput& AInput);

// Adds a decision to the conversion's drop and duplicate counters; AShow is set
// at every drop or duplication.
void CountDupOrDrop(const TVideoSyncDecision& ADecision, int& ADups, int& ADrops, bool& AShow);

// "*** drop!", "*** %d dup!" or empty, the verbose log line of a decision.
std::string DupOrDropText(const TVideoSyncDecision& ADecision);

// Runs AWriteOne once per copy, testing ABroken before each, and gives the
// number of copies written: a stop ends a long duplication after the current
// copy.
template <class TWriteOne>
int WriteCopiesUntilBroken(int ACopies, const std::atomic<bool>& ABroken, TWriteOne&& AWriteOne)
{
    int written = 0;
    while (written < ACopies && !ABroken.load()) {
        AWriteOne();
        ++written;
    }
    return written;
}
