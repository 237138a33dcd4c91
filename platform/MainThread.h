#pragma once
// The main-thread call queue: other threads hand work to the main thread and
// wait for it. Works without Qt; the application installs a waker that drains
// the queue from its event loop.

#include <chrono>
#include <functional>

namespace MainThread {

// Marks the calling thread as the main thread. Until a thread is marked, no
// thread is the main thread.
void SetMainThread();
bool IsMainThread();

// Runs fn on the main thread and waits for it; on the main thread runs it at
// once. An exception thrown by fn is rethrown in the caller. Returns false
// (without running fn) when the queue was shut down or no main thread was
// marked, since nothing would ever run the call.
bool Synchronize(const std::function<void()>& fn);

// Hands fn to the main thread without waiting.
void Queue(std::function<void()> fn);

// Main thread only: runs every queued call; waits up to timeout for the first
// one when the queue is empty. Returns true if any call ran.
bool CheckSynchronize(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

// Main thread only: drains the queue (and nothing else) until done() is true or
// the timeout passes. Returns done().
bool WaitDraining(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

// Main thread: takes a lock that a worker may hold while it waits in
// Synchronize, draining the queue until the lock is free instead of blocking.
template <class TLockable>
void LockDraining(TLockable& lockable)
{
    if (!lockable.try_lock())
        WaitDraining([&] { return lockable.try_lock(); });
}

// Called from any thread each time a call is queued (e.g. to post a Qt event).
void SetWaker(std::function<void()> waker);

// Refuses further calls and releases every waiting caller (at shut-down).
void Shutdown();
// Accepts calls again (tests).
void Restart();

}  // namespace MainThread
