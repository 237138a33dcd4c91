#pragma once
// The seek request that the player's seek operations hand to the demux
// thread.

#include <cstdint>

#include "engine/common/FFUtils.h"
#include "player/VideoState.h"

// Poll interval of a waiting seek.
inline constexpr uint32_t SeekPollMs = 100;

// Asks the demux thread for a seek to APos (microseconds, or bytes with
// sfByte); ARel is the signed distance from the current position. A pending
// request is not replaced. With AWait it returns once the seek is carried
// out and, with video, a picture has followed it (or the playback ended).
void RequestSeek(PVideoState AState, int64_t APos, int64_t ARel, TSeekFlags AFlags, bool AWait);
