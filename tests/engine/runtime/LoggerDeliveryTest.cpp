// Delivering lines: on the main thread without ever making the writer wait,
// in the order written, with the writer's thread id.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Sync.h"
#include "tests/engine/runtime/LogCollector.h"

using namespace std::chrono_literals;

TEST(LoggerDelivery, WorkerHoldingALockTheMainThreadWantsIsNeverBlocked)
{
    TLogCollector collector;
    // A timed lock lets the main thread's wait end after 20 s instead of hanging.
    std::timed_mutex codecLock;  // stands for a lock the main thread waits on
    TEvent holding(true, false);
    std::atomic<bool> done{false};
    uint32_t workerID = 0;
    std::thread worker([&] {
        workerID = gettid();
        std::lock_guard<std::timed_mutex> guard(codecLock);
        holding.SetEvent();
        // Each pass writes one engine line and one FFmpeg line while the lock is held.
        for (int i = 0; i < 50; ++i) {
            collector.logger.LogFmt(nullptr, llInfo, "engine %d", i);
            CallbackLog(nullptr, AV_LOG_INFO, "ffmpeg %d\n", i);
        }
        done = true;
    });
    holding.WaitFor();

    // The main thread blocks on the lock without draining its queue.
    const bool acquired = codecLock.try_lock_for(20s);
    if (acquired)
        codecLock.unlock();
    else
        MainThread::WaitDraining([&] { return done.load(); });  // free the worker
    worker.join();
    ASSERT_TRUE(acquired) << "the logging worker waited for the main thread";
    // The handlers are only queued until the main thread synchronizes.
    EXPECT_TRUE(collector.Lines().empty()) << "a handler ran off the main thread";

    MainThread::CheckSynchronize();
    const auto lines = collector.Lines();
    // There are 100 lines, in the order written, alternating engine and FFmpeg. All of them carry
    // the worker's id even though they were delivered on the main thread.
    ASSERT_EQ(lines.size(), 100u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(lines[2 * i].LogMsg, "engine " + std::to_string(i));
        EXPECT_EQ(lines[2 * i + 1].LogMsg, "ffmpeg " + std::to_string(i));
    }
    for (const TLogInfo& line : lines)
        EXPECT_EQ(line.ThreadID, workerID);
}

TEST(LoggerDelivery, WithoutMainThreadTriggerTheHandlerRunsOnTheWriter)
{
    // false turns off the main-thread trigger, so the handler runs at once on the writing thread.
    TLogCollector collector(false);
    uint32_t writer = 0, handlerThread = 0, workerID = 0;
    collector.logger.SetOnLog([&](const void*, uint32_t threadID, TLogLevel, const std::string&) {
        writer = threadID;
        handlerThread = gettid();
    });
    std::thread worker([&] {
        workerID = gettid();
        collector.logger.Log(nullptr, llError, "failed");
    });
    worker.join();
    EXPECT_EQ(writer, workerID);
    EXPECT_EQ(handlerThread, workerID);
}

TEST(LoggerDelivery, LinesQueuedForALoggerThatIsGoneAreDropped)
{
    int delivered = 0;
    {
        TLogCollector collector;
        collector.logger.SetOnLog(
            [&](const void*, uint32_t, TLogLevel, const std::string&) { ++delivered; });
        std::thread worker([&] {
            collector.logger.Log(nullptr, llError, "late");
            CallbackLog(nullptr, AV_LOG_ERROR, "late too\n");
        });
        worker.join();
    }
    // The worker queued both deliveries, and the collector and its logger were destroyed before
    // those deliveries ran.
    EXPECT_TRUE(MainThread::CheckSynchronize());  // the two queued deliveries ran...
    // A delivery whose logger is gone still runs but calls no handler.
    EXPECT_EQ(delivered, 0);                      // ...and reached nobody
}
