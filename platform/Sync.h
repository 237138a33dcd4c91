#pragma once
// Locks and events shared between threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A recursive lock, entered and left by the same thread.
using TCriticalSection = std::recursive_mutex;

// A recursive lock with timed waits (the Windows mutex). Built on a plain
// mutex and a condition rather than std::recursive_timed_mutex, whose timed
// lock the thread sanitizer cannot see.
class TMutex {
public:
    TMutex() = default;
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    void lock();
    bool try_lock();
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& timeout)
    {
        return TryLockUntil(std::chrono::steady_clock::now() + timeout);
    }
    void unlock();

private:
    bool TryLockUntil(std::chrono::steady_clock::time_point deadline);
    // True when the calling thread may enter now; the caller holds FLock.
    bool Enter();

    std::mutex FLock;  // guards FOwner and FDepth
    std::condition_variable FReleased;
    std::thread::id FOwner;
    unsigned FDepth = 0;
};

enum class TWaitResult { wrSignaled, wrTimeout };

inline constexpr uint32_t InfiniteWait = 0xFFFFFFFFu;

// An event: manual-reset stays signalled until ResetEvent; auto-reset releases
// one waiter and resets itself.
class TEvent {
public:
    TEvent(bool manualReset, bool initialState);
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Waits up to timeoutMs (InfiniteWait for no limit).
    TWaitResult WaitFor(uint32_t timeoutMs = InfiniteWait);
    bool IsSet() const;

private:
    mutable std::mutex FLock;  // guards FSignaled
    std::condition_variable FCond;
    const bool FManualReset;
    bool FSignaled;
};
