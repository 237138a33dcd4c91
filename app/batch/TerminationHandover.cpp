#include "app/batch/TerminationHandover.h"

#include <atomic>
#include <exception>

#include "platform/MainThread.h"

struct TTerminationHandover::TState : std::enable_shared_from_this<TState> {
    struct TPending {
        int Run;
        TTerminateInfo Info;
    };

    // Finals delivered so far; only the delivering side counts them.
    std::atomic<int> FinalsPosted{0};
    // Main thread only from here on.
    std::deque<TPending> Pending;
    int Run = 0;
    // Run's number is not the component's yet: the next run takes it.
    bool NumberFree = false;
    int Holds = 0;
    THandler Handler;

    void Arrive(TPending APending)
    {
        Pending.push_back(std::move(APending));
        Pump();
    }

    void Pump()
    {
        while (Holds == 0 && !Pending.empty()) {
            TPending next = std::move(Pending.front());
            Pending.pop_front();
            if (next.Run != Run || !Handler)
                continue;
            // The handling is a hold of its own: what arrives meanwhile (in a
            // message box's loop, say) waits for it.
            ++Holds;
            struct TRelease {
                TState& State;
                int Exceptions = std::uncaught_exceptions();
                ~TRelease()
                {
                    if (--State.Holds == 0 && std::uncaught_exceptions() > Exceptions)
                        State.QueuePump();
                }
            } release{*this};
            const THandler handler = Handler;
            handler(next.Info);
        }
    }

    void QueuePump()
    {
        if (Pending.empty())
            return;
        MainThread::Queue([weak = weak_from_this()] {
            if (const auto state = weak.lock())
                state->Pump();
        });
    }
};

TTerminationHandover::TTerminationHandover() : FState(std::make_shared<TState>())
{}

TTerminationHandover::~TTerminationHandover() = default;

void TTerminationHandover::Post(const TTerminateInfo& AInfo)
{
    const int run = AInfo.TaskIndex < 0 ? FState->FinalsPosted.fetch_add(1) + 1
                                        : FState->FinalsPosted.load() + 1;
    MainThread::Queue([weak = std::weak_ptr<TState>(FState), run, info = AInfo] {
        if (const auto state = weak.lock())
            state->Arrive({run, info});
    });
}

int TTerminationHandover::BeginRun()
{
    if (!FState->NumberFree)
        ++FState->Run;
    FState->NumberFree = false;
    // Whatever still waits belongs to an earlier run.
    FState->Pending.clear();
    return FState->Run;
}

void TTerminationHandover::EndUnstartedRun(bool ARefused)
{
    if (ARefused)
        --FState->Run;
    else
        FState->NumberFree = true;
}

int TTerminationHandover::CurrentRun() const
{
    return FState->Run;
}

TTerminationHandover::THold::THold(TTerminationHandover& AOwner) : FState(AOwner.FState)
{
    ++FState->Holds;
}

TTerminationHandover::THold::~THold()
{
    // Let through from the main-thread queue, not from inside the code that
    // held them.
    if (--FState->Holds == 0)
        FState->QueuePump();
}

TTerminationHandover::TReceiver::TReceiver(TTerminationHandover& AOwner, THandler AHandler)
    : FState(AOwner.FState)
{
    FState->Handler = std::move(AHandler);
}

TTerminationHandover::TReceiver::~TReceiver()
{
    FState->Handler = nullptr;
    FState->Pending.clear();
}
