#pragma once
// Locks and events shared between threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A recursive lock, entered and left by the same thread.
using TCriticalSection = std::recursive_mutex;

// A recursive lock with timed waits (the Windows mutex).
using TMutex = std::recursive_timed_mutex;

enum class TWaitResult { wrSignaled, wrTimeout };

inline constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// An event: manual-reset stays signalled until ResetEvent; auto-reset releases
// one waiter and resets itself.
class TEvent {
public:
    TEvent(bool manualReset, bool initialState);
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Waits up to timeoutMs (INFINITE_WAIT for no limit).
    TWaitResult WaitFor(uint32_t timeoutMs = INFINITE_WAIT);
    bool IsSet() const;

private:
    mutable std::mutex FLock;  // guards FSignaled
    std::condition_variable FCond;
    const bool FManualReset;
    bool FSignaled;
};
