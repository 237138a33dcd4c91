#pragma once
// Display-side routines of a playback: the refresh thread, the pause toggle
// and the seek request.

#include <cstdint>
#include <functional>

#include "engine/common/FFUtils.h"
#include "player/VideoState.h"

// Longest wait of the pause toggle for a seek or a picture.
inline constexpr uint32_t PAUSE_WAIT_MS = 250;
// Poll interval of a waiting seek.
inline constexpr uint32_t SEEK_POLL_MS = 100;
// Refresh period without an audio display.
inline constexpr int32_t REFRESH_PERIOD_MS = 5;

// Keeps one refresh event pending for the play thread until the playback
// ends. Runs on its own thread; returns 0.
int RefreshThread(PVideoState AState);
// Pauses a running playback or resumes a paused one. The callers report the
// state change.
void ToggleStreamPause(PVideoState AState);
// The clock moves of a resume, with ANow giving the wall clock in
// microseconds (read afresh for each step).
void ResumeClocks(PVideoState AState, const std::function<int64_t()>& ANow);
// Asks the demux thread for a seek to APos (microseconds, or bytes with
// sfByte); ARel is the signed distance from the current position. A pending
// request is not replaced. With AWait it returns once the seek is carried
// out and, with video, a picture has followed it (or the playback ended).
void RequestSeek(PVideoState AState, int64_t APos, int64_t ARel, TSeekFlags AFlags, bool AWait);
