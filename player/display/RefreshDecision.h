#pragma once
// What a refresh pass does with the picture at the head of the queue.

#include <cstdint>

// Lateness past the next due time beyond which the only queued picture is
// dropped rather than shown.
inline constexpr double LatePictureLimit = 0.5;
// Factor applied to the decoder's decimation ratio per late picture.
inline constexpr float SkipFramesGrowth = 1.05f;

enum class TRefreshAction {
    raWait,      // not due yet: the pass ends at once, without position reporting
    raDrop,      // dropped: the pass goes on with the next picture
    raShowLate,  // shown although late
    raShow,      // shown in time
};

struct TRefreshHead {
    double Now;      // wall clock, seconds
    double DueTime;  // of the head picture
    double NextDue;  // of the picture after it (see NextDueTime)
    int32_t Queued;  // pictures in the queue, head included
    bool Forced;     // a seek was carried out since the last shown picture
    bool FrameDrop;  // the player may drop late pictures
    bool IsDevice;   // a capture device: its pictures are never dropped
    // The head is the input's last picture (the decoder has handed out all
    // it holds): however late, it is shown, for nothing follows it.
    bool Last = false;
};

// The due time of the picture after the head: the other queued entry's, or,
// when the head is alone, the head's plus the time the decoder has reached
// past it. Raises EAssertionFailed when the queued due times are out of order.
double NextDueTime(int32_t AQueued, double AHeadDue, double AHeadPts, double AOtherDue,
                   double AVideoClock);

TRefreshAction DecideRefresh(const TRefreshHead& AHead);

// True for the actions that raise the decimation ratio.
inline bool IsLate(TRefreshAction AAction)
{
    return AAction == TRefreshAction::raDrop || AAction == TRefreshAction::raShowLate;
}
