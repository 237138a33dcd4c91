#pragma once
// A worker thread created suspended, started by Resume and always joined.

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

#include "platform/Sync.h"

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal };

class TThread {
public:
    using TBody = std::function<void(TThread&)>;
    using TErrorHandler = std::function<void(const std::string& message)>;

    // The thread exists at once but runs Body only after Resume.
    // ABesideWindow: see SetPriority.
    explicit TThread(TBody body, TThreadPriority priority = TThreadPriority::tpNormal,
                     bool besideWindow = false);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // Terminates, resumes if never started, and joins.
    ~TThread();

    // Set before Resume; applied inside the thread when it starts:
    // idle is SCHED_IDLE, lowest/lower/normal are nice 15/5/0 (a refusal is ignored).
    // A worker that takes every core beside the window (besideWindow) runs
    // normal a step below the window's own priority, at nice 2, so that the
    // window's thread goes first when it wakes; the threads it makes inherit
    // that. The lower priorities are below the window already.
    void SetPriority(TThreadPriority priority, bool besideWindow = false);
    TThreadPriority Priority() const { return FPriority; }

    void Resume();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Joins; safe to call more than once and from the destructor. Never called
    // from the thread itself.
    void WaitFor();
    bool Finished() const { return FFinished; }

    // Kernel thread id of the running thread (0 before it starts).
    pid_t ThreadID() const { return FThreadID; }
    // Message of an exception that escaped Body (empty if none).
    std::string FatalMessage() const;
    // Called on the worker thread with the message of an escaped exception.
    void SetOnError(TErrorHandler handler) { FOnError = std::move(handler); }

private:
    void Run();

    TBody FBody;
    TErrorHandler FOnError;
    std::atomic<TThreadPriority> FPriority;
    std::atomic<bool> FBesideWindow;
    TEvent FStartLatch{true, false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<pid_t> FThreadID{0};
    mutable std::mutex FFatalLock;  // guards FFatalMessage
    std::string FFatalMessage;
    std::mutex FJoinLock;  // guards joining FThread
    std::thread FThread;
};
