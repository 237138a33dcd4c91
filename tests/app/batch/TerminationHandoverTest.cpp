// The hand-over of termination notifications to the main thread: raise
// order, one at a time, holds, runs, and nothing after the receiver or the
// hand-over is gone.

#include "app/batch/TerminationHandover.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/MainThread.h"

namespace {

TTerminateInfo Task(int index, bool exception = false)
{
    return {index, !exception, exception, exception ? "failed" : ""};
}

const TTerminateInfo Final{-1, true, false, {}};

void Drain()
{
    while (MainThread::CheckSynchronize()) {
    }
}

struct TRecorder {
    std::vector<int> Indexes;
    std::vector<bool> OnMainThread;
    TTerminationHandover::THandler Handler()
    {
        return [this](const TTerminateInfo& info) {
            Indexes.push_back(info.TaskIndex);
            OnMainThread.push_back(MainThread::IsMainThread());
        };
    }
};

class TerminationHandover : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainThread::SetMainThread();
        Drain();
    }
    void TearDown() override { Drain(); }
};

// A hand-over whose notifications are recorded.
class RecordedHandover : public TerminationHandover {
protected:
    TTerminationHandover Handover;
    TRecorder Recorder;
    TTerminationHandover::TReceiver Receiver{Handover, Recorder.Handler()};
};

}  // namespace

TEST_F(RecordedHandover, NotificationsFromAnotherThreadReachTheMainThreadInRaiseOrder)
{
    Handover.BeginRun();
    std::thread dispatcher([&] {
        for (int index : {2, 0, 1})
            Handover.Post(Task(index));
        Handover.Post(Final);
    });
    dispatcher.join();
    EXPECT_TRUE(Recorder.Indexes.empty()) << "handled before the main thread drained";
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{2, 0, 1, -1}));
    EXPECT_EQ(Recorder.OnMainThread, std::vector<bool>(4, true));
}

TEST_F(TerminationHandover, ANotificationArrivingWhileOneIsHandledWaitsForIt)
{
    // The first handler drains the queue, as a message box's loop does; the
    // final must not be handled inside it.
    TTerminationHandover handover;
    std::vector<std::string> events;
    TTerminationHandover::TReceiver receiver(handover, [&](const TTerminateInfo& info) {
        events.push_back("begin " + std::to_string(info.TaskIndex));
        if (info.TaskIndex == 0)
            Drain();
        events.push_back("end " + std::to_string(info.TaskIndex));
    });
    handover.BeginRun();
    handover.Post(Task(0, true));
    handover.Post(Final);
    Drain();
    EXPECT_EQ(events, (std::vector<std::string>{"begin 0", "end 0", "begin -1", "end -1"}));
}

TEST_F(RecordedHandover, AHoldDefersNotificationsUntilItIsReleasedAndTheQueueDrains)
{
    Handover.BeginRun();
    {
        const auto outer = Handover.Hold();
        {
            const auto inner = Handover.Hold();
            Handover.Post(Task(0));
            Drain();
        }
        Handover.Post(Final);
        Drain();
        EXPECT_TRUE(Recorder.Indexes.empty());
    }
    // Not inside the code that held them: from the main-thread queue.
    EXPECT_TRUE(Recorder.Indexes.empty());
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{0, -1}));
}

TEST_F(RecordedHandover, NotificationsOfAnEarlierRunAreDropped)
{
    EXPECT_EQ(Handover.BeginRun(), 1);
    Handover.Post(Task(0));
    Drain();
    // Run 1 is stopped; its final is still on its way when run 2 starts.
    EXPECT_EQ(Handover.BeginRun(), 2);
    EXPECT_EQ(Handover.CurrentRun(), 2);
    Handover.Post(Task(1));  // run 1's last task
    Handover.Post(Final);    // run 1's final
    Handover.Post(Task(0));  // run 2
    Handover.Post(Final);
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{0, 0, -1}));
}

TEST_F(RecordedHandover, WaitingNotificationsOfAnEarlierRunAreDroppedWhenARunBegins)
{
    Handover.BeginRun();
    {
        const auto stopping = Handover.Hold();
        Handover.Post(Final);
        Drain();  // arrived, held
    }
    Handover.BeginRun();
    Drain();
    EXPECT_TRUE(Recorder.Indexes.empty());
}

// A Start refused or stopped before the component ran: the component's
// next run still reaches the window; a refused one leaves the run before it
// current, a stopped one its late notifications dropped.
TEST_F(RecordedHandover, ARunTheComponentNeverRanKeepsTheNumbersInStep)
{
    EXPECT_EQ(Handover.BeginRun(), 1);
    // A Start refused while run 1's final is on its way.
    Handover.BeginRun();
    Handover.EndUnstartedRun(true);
    EXPECT_EQ(Handover.CurrentRun(), 1);
    Handover.Post(Final);
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{-1}));

    EXPECT_EQ(Handover.BeginRun(), 2);
    Handover.Post(Task(0));
    Drain();
    // A Start stopped while run 2's final is on its way.
    EXPECT_EQ(Handover.BeginRun(), 3);
    Handover.EndUnstartedRun(false);
    Handover.Post(Final);
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{-1, 0}));
    // The component's third run.
    EXPECT_EQ(Handover.BeginRun(), 3);
    Handover.Post(Task(0));
    Handover.Post(Final);
    Drain();
    EXPECT_EQ(Recorder.Indexes, (std::vector<int>{-1, 0, 0, -1}));
}

TEST_F(TerminationHandover, NothingIsHandledOnceTheReceiverOrTheHandoverIsGone)
{
    TRecorder recorder;
    {
        TTerminationHandover handover;
        {
            TTerminationHandover::TReceiver receiver(handover, recorder.Handler());
            handover.BeginRun();
            handover.Post(Task(0));
        }
        Drain();
        EXPECT_TRUE(recorder.Indexes.empty());

        TTerminationHandover::TReceiver receiver(handover, recorder.Handler());
        handover.Post(Task(1));
    }
    // The queued call outlives the hand-over and finds nothing.
    Drain();
    EXPECT_TRUE(recorder.Indexes.empty());
}

TEST_F(TerminationHandover, AnExceptionFromTheHandlerReachesTheDrainerAndTheRestFollowLater)
{
    TTerminationHandover handover;
    std::vector<int> handled;
    TTerminationHandover::TReceiver receiver(handover, [&](const TTerminateInfo& info) {
        handled.push_back(info.TaskIndex);
        if (info.TaskIndex == 0)
            throw std::runtime_error("handler failed");
    });
    handover.BeginRun();
    {
        const auto hold = handover.Hold();
        handover.Post(Task(0));
        handover.Post(Final);
        Drain();
    }
    EXPECT_THROW(Drain(), std::runtime_error);
    EXPECT_EQ(handled, std::vector<int>{0});
    Drain();
    EXPECT_EQ(handled, (std::vector<int>{0, -1}));
}
