#include "platform/MainThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Exceptions.h"

namespace {

// One call handed to the main thread. A waiting caller holds the same record
// and watches Done; a queued call has nobody waiting.
struct TCall {
    std::function<void()> Fn;
    bool Waited = false;
    bool Done = false;       // guarded by TCallQueue::Lock
    bool Cancelled = false;  // guarded by TCallQueue::Lock
    std::exception_ptr Error;
};

struct TCallQueue {
    std::mutex Lock;  // guards Calls, ShutDown, Waker and every TCall's Done/Cancelled
    std::condition_variable CallQueued;  // main thread waits for work
    std::condition_variable CallDone;    // callers wait for their call
    std::deque<std::shared_ptr<TCall>> Calls;
    bool ShutDown = false;
    std::function<void()> Waker;
};

TCallQueue& State()
{
    static TCallQueue queue;
    return queue;
}

std::atomic<std::thread::id> gMainThread{};

void Wake()
{
    std::function<void()> waker;
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        waker = State().Waker;
    }
    // Called outside the lock: the waker may post to an event loop that calls
    // straight back into CheckSynchronize.
    if (waker)
        waker();
}

void RequireMainThread(const char* caller)
{
    if (!MainThread::IsMainThread())
        throw EAssertionFailed(std::string(caller) + " called outside the main thread");
}

// Takes the oldest queued call, or null.
std::shared_ptr<TCall> PopCall()
{
    std::lock_guard<std::mutex> lock(State().Lock);
    if (State().Calls.empty())
        return nullptr;
    auto call = std::move(State().Calls.front());
    State().Calls.pop_front();
    return call;
}

// Runs the calls queued when it started (calls they queue wait for the next
// round, so a call that re-queues itself cannot hold the main thread). An
// exception from a call nobody waits for goes to the drainer; the calls after
// it stay queued.
bool RunQueuedCalls()
{
    size_t pending;
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        pending = State().Calls.size();
    }
    bool ran = false;
    for (; pending > 0; --pending) {
        const auto call = PopCall();
        if (!call)
            break;
        ran = true;
        if (!call->Waited) {
            call->Fn();
            continue;
        }
        try {
            call->Fn();
        } catch (...) {
            call->Error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(State().Lock);
            call->Done = true;
        }
        State().CallDone.notify_all();
    }
    return ran;
}

}  // namespace

namespace MainThread {

void SetMainThread()
{
    gMainThread = std::this_thread::get_id();
}

bool IsMainThread()
{
    const std::thread::id main = gMainThread.load();
    return main != std::thread::id{} && main == std::this_thread::get_id();
}

bool Synchronize(const std::function<void()>& fn)
{
    if (gMainThread.load() == std::thread::id{})
        return false;
    if (IsMainThread()) {
        {
            std::lock_guard<std::mutex> lock(State().Lock);
            if (State().ShutDown)
                return false;
        }
        fn();
        return true;
    }
    auto call = std::make_shared<TCall>();
    call->Fn = fn;
    call->Waited = true;
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        if (State().ShutDown)
            return false;
        State().Calls.push_back(call);
    }
    State().CallQueued.notify_all();
    Wake();
    {
        std::unique_lock<std::mutex> lock(State().Lock);
        State().CallDone.wait(lock, [&] { return call->Done || call->Cancelled; });
        if (call->Cancelled)
            return false;
    }
    if (call->Error)
        std::rethrow_exception(call->Error);
    return true;
}

void Queue(std::function<void()> fn)
{
    auto call = std::make_shared<TCall>();
    call->Fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        if (State().ShutDown)
            return;
        State().Calls.push_back(std::move(call));
    }
    State().CallQueued.notify_all();
    Wake();
}

bool CheckSynchronize(std::chrono::milliseconds timeout)
{
    RequireMainThread("CheckSynchronize");
    if (timeout > std::chrono::milliseconds(0)) {
        std::unique_lock<std::mutex> lock(State().Lock);
        State().CallQueued.wait_for(lock, timeout, [] { return !State().Calls.empty(); });
    }
    return RunQueuedCalls();
}

bool WaitDraining(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    RequireMainThread("WaitDraining");
    using Clock = std::chrono::steady_clock;
    // The condition has no signal of its own: look again at least this often.
    constexpr auto Slice = std::chrono::milliseconds(5);
    const bool forever = timeout == std::chrono::milliseconds::max();
    const auto deadline = forever ? Clock::time_point::max() : Clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        RunQueuedCalls();
        if (done())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        const auto wait = forever ? Slice : std::min<Clock::duration>(Slice, deadline - now);
        std::unique_lock<std::mutex> lock(State().Lock);
        State().CallQueued.wait_for(lock, wait, [] { return !State().Calls.empty(); });
    }
}

void SetWaker(std::function<void()> waker)
{
    std::lock_guard<std::mutex> lock(State().Lock);
    State().Waker = std::move(waker);
}

void Shutdown()
{
    std::deque<std::shared_ptr<TCall>> dropped;
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        State().ShutDown = true;
        dropped.swap(State().Calls);
        for (const auto& call : dropped)
            call->Cancelled = true;
    }
    State().CallDone.notify_all();
    // The dropped calls (and what they captured) are released here, outside the lock.
}

void Restart()
{
    std::lock_guard<std::mutex> lock(State().Lock);
    State().ShutDown = false;
}

}  // namespace MainThread
