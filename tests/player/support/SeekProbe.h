#pragma once
// The tests' hold on a seek's private fields and events: what a test sets
// before it calls a seek's face, and what it looks at afterwards.

#include <atomic>
#include <cstdint>

#include "platform/Sync.h"
#include "player/demux/Seek.h"

class TSeekProbe {
public:
    explicit TSeekProbe(TSeek& ASeek)
        : seek_req(ASeek.seek_req), seek_flags(ASeek.seek_flags), seek_pos(ASeek.seek_pos),
          seek_rel(ASeek.seek_rel), seek_paused(ASeek.seek_paused), seek_done(ASeek.seek_done),
          seek_flushed(ASeek.seek_flushed), FSeekEvent(ASeek.FEvents->FSeekEvent),
          FPictEvent(ASeek.FEvents->FPictEvent), FSeeking(ASeek.FSeeking)
    {}

    std::atomic<int32_t>& seek_req;
    int32_t& seek_flags;
    int64_t& seek_pos;
    int64_t& seek_rel;
    std::atomic<int32_t>& seek_paused;
    std::atomic<int32_t>& seek_done;
    std::atomic<int32_t>& seek_flushed;
    TEvent& FSeekEvent;
    TEvent& FPictEvent;
    std::atomic<bool>& FSeeking;
};
