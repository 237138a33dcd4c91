#pragma once
// The position check that runs after refresh passes and when the video
// decoder meets the end of its packets: what the playback clock says, whether
// that is worth reporting, whether the file has ended, and what the play-time
// limit asks for. It may run on two threads at once: the state it keeps
// (last reported position, end-of-file raised) is atomic.

#include <atomic>
#include <cstdint>

#include "player/PlayerTypes.h"

// A change of position is reported only when larger than this (microseconds).
inline constexpr int64_t PositionReportThreshold = 10000;

struct TPositionInput {
    bool HasVideo = false;
    bool HasAudio = false;
    bool IsDevice = false;
    // The input has ended and its last picture has been shown (its last
    // sound handed over, without video), in the stretch of the input since
    // seek EndSerial.
    bool EndReached = false;
    int32_t EndSerial = 0;
    // The clock still reads the place before the latest seek (no picture of
    // the new place has been drawn): nothing is reported.
    bool Stale = false;
    // The clock runs on in the stretch of the last report: a position before
    // that report is not reported (a picture shown late takes the clock a
    // little back).
    bool Rising = false;
    // A paused playback has not played to its end: the end is raised once
    // it plays.
    bool Paused = false;
    // Seconds of stream time: the video clock with a video stream (after the
    // last picture, the sound's while it plays on past it), else the audio
    // clock.
    double Clock = 0.0;
    // Microseconds; Duration and AudioDuration are -1 when unknown.
    int64_t StartTime = 0;
    int64_t Duration = -1;
    int64_t AudioDuration = -1;
    // The play-time limit (AV_NOPTS_VALUE: none), counted from PlayStart when
    // that is set (not AV_NOPTS_VALUE), and what to do on reaching it.
    int64_t PlayTime = 0;
    int64_t PlayStart = 0;
    TRepeatType Repeat = rtStop;
};

enum class TPlayLimitAction { None, Stop, SeekToStart, SeekToZero };

struct TPositionOutcome {
    bool Checked = false;  // false without a video or audio stream: nothing else is set
    int64_t Current = -1;  // the clock's position (CurrentPosition)
    bool Report = false;   // Position is to be reported (already recorded as the last one)
    int64_t Position = 0;  // limited to the duration
    bool RaiseEnd = false;
    TPlayLimitAction Action = TPlayLimitAction::None;
};

// The clock's position in microseconds from the start of the file, never
// before it nor past the duration, when known; once the playback has ended
// (AEnded), the duration.
int64_t CurrentPosition(const TPositionInput& AInput, bool AEnded);

// ALastPTS: the position last reported, AV_NOPTS_VALUE before the first.
// AEventEOF: the latest EndSerial whose end has been raised (-1 before any).
// Each end is raised once per stretch of the input, however many threads
// check at the same time; a late check of an earlier stretch raises nothing.
// Once the end of a stretch is raised, no position is reported in it: the
// next report follows a seek.
TPositionOutcome CheckPosition(const TPositionInput& AInput, std::atomic<int64_t>& ALastPTS,
                               std::atomic<int32_t>& AEventEOF);
