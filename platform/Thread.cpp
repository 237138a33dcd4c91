#include "platform/Thread.h"

#include <cstdio>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace {

// The nice value of a worker beside the window at the normal priority.
constexpr int BesideWindowNice = 2;

// Applies a priority to one kernel thread; the kernel may refuse (raising the
// priority again needs a capability) and a refusal is ignored.
void ApplyPriority(pid_t tid, TThreadPriority priority, bool besideWindow)
{
    sched_param param{};
    if (priority == TThreadPriority::tpIdle) {
        sched_setscheduler(tid, SCHED_IDLE, &param);
        return;
    }
    sched_setscheduler(tid, SCHED_OTHER, &param);
    const int nice = priority == TThreadPriority::tpLowest  ? 15
                     : priority == TThreadPriority::tpLower ? 5
                     : besideWindow                         ? BesideWindowNice
                                                            : 0;
    setpriority(PRIO_PROCESS, id_t(tid), nice);
}

}  // namespace

TThread::TThread(TBody body, TThreadPriority priority, bool besideWindow)
    : FBody(std::move(body)), FPriority(priority), FBesideWindow(besideWindow)
{
    FThread = std::thread(&TThread::Run, this);
}

TThread::~TThread()
{
    Terminate();
    Resume();
    WaitFor();
}

void TThread::SetPriority(TThreadPriority priority, bool besideWindow)
{
    FPriority = priority;
    FBesideWindow = besideWindow;
    // Once running, the thread's id is known and the change applies at once.
    if (const pid_t tid = FThreadID; tid != 0 && !FFinished)
        ApplyPriority(tid, priority, besideWindow);
}

void TThread::Resume()
{
    FStarted = true;
    FStartLatch.SetEvent();
}

void TThread::WaitFor()
{
    if (FThread.get_id() == std::this_thread::get_id())
        throw EAssertionFailed("A thread cannot wait for itself");
    std::lock_guard<std::mutex> lock(FJoinLock);
    if (FThread.joinable())
        FThread.join();
}

std::string TThread::FatalMessage() const
{
    std::lock_guard<std::mutex> lock(FFatalLock);
    return FFatalMessage;
}

void TThread::Run()
{
    FStartLatch.WaitFor();
    FThreadID = gettid();
    ApplyPriority(FThreadID, FPriority, FBesideWindow);
    // Terminated before it was ever started: the body never runs.
    if (!FTerminated) {
        std::string message;
        bool failed = false;
        try {
            FBody(*this);
        } catch (const std::exception& e) {
            failed = true;
            message = e.what();
        } catch (...) {
            failed = true;
            message = "Unknown exception";
        }
        if (failed) {
            {
                std::lock_guard<std::mutex> lock(FFatalLock);
                FFatalMessage = message;
            }
            try {
                if (FOnError)
                    FOnError(message);
                else
                    std::fprintf(stderr, "Thread error: %s\n", message.c_str());
            } catch (...) {
                // The error handler must not take the process down.
            }
        }
    }
    FFinished = true;
}
