#pragma once
// The event ring: position and state reports wait here for the event thread,
// which hands them to the owner. A run of reports of one kind that the event
// thread has not taken yet collapses into its newest member.

#include <cstdint>
#include <mutex>

#include "platform/Sync.h"

struct TPlayEventItem {
    int32_t Kind = 0;  // 0 none, 1 position, 2 state, 3 quit
    int64_t Value = 0;
};

inline constexpr int32_t PlayEventNone = 0;
inline constexpr int32_t PlayEventPosition = 1;
inline constexpr int32_t PlayEventState = 2;
inline constexpr int32_t PlayEventQuit = 3;

class TPlayEventRing {
public:
    // Any thread. A full ring drops its oldest entry.
    void Push(const TPlayEventItem& AItem);
    // The event thread. Kind 0 when the ring is empty.
    TPlayEventItem Pop();
    // Waits until an entry is pending.
    void WaitPending() { FEvent.WaitFor(); }
    bool HasPending() const { return FEvent.IsSet(); }

private:
    static constexpr int32_t Capacity = 10;
    std::mutex FLock;            // guards Header, Tailer, Events, and setting or resetting FEvent
    TEvent FEvent{true, false};  // set while an entry is pending
    int32_t Header = 0;
    int32_t Tailer = 0;
    TPlayEventItem Events[Capacity];
};
