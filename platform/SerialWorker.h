#pragma once
// Calls the main thread hands to a thread of its own, one after another in
// the order given, so that what waits (for other threads to end, for a file
// to open) leaves the main thread free. A call may have a continuation,
// which runs on the main thread after the call and before the next call
// starts; a call for the main thread alone runs at once when nothing is
// under way, else in its turn.
//
// Threads: every member on the main thread. The calls and continuations
// must not throw. Finish (and the destructor) drops the calls not started,
// waits for the one under way, running the main thread's queue meanwhile,
// and runs no continuation any more; never from inside a continuation.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TSerialWorker {
public:
    TSerialWorker() = default;
    TSerialWorker(const TSerialWorker&) = delete;
    TSerialWorker& operator=(const TSerialWorker&) = delete;
    ~TSerialWorker();

    // Runs work on the worker in its turn, then the continuation (when given)
    // on the main thread.
    void Run(std::function<void()> work, std::function<void()> then = {});
    // The continuation on the main thread: now when nothing is under way or waiting,
    // else after what is.
    void Then(std::function<void()> then);
    // Nothing is under way or waiting.
    bool Idle() const;
    void Finish();

private:
    struct TCall {
        std::function<void()> Work;
        std::function<void()> Then;
    };
    void Loop();

    mutable std::mutex FLock;  // guards the fields below
    std::condition_variable FWake;
    std::deque<TCall> FCalls;
    bool FBusy = false;      // a call is under way
    bool FFinished = false;  // nothing more runs
    bool FEnded = false;     // the thread has left its loop
    std::thread FThread;     // started with the first call
};
