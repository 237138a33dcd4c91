// Pausing, resuming and stopping a running job.

#include <gtest/gtest.h>

#include "platform/MainThread.h"
#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

using namespace std::chrono_literals;

class JobControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        terminations.Attach(ffmpeg);
        ffmpeg.Body = loop.Body();
        ffmpeg.AddFakeFiles(1, 1);
    }

    void StartRunning()
    {
        TThread* worker = ffmpeg.StartConvert(true, TThreadPriority::tpNormal);
        ASSERT_NE(worker, nullptr);
        worker->Resume();
        ASSERT_TRUE(loop.WaitForPasses(3));
    }

    // Passes made while the test looks away for a while; a held worker makes
    // at most the one it was in when it was paused.
    int PassesDuringPause()
    {
        const int before = loop.Passes;
        std::this_thread::sleep_for(200ms);
        return loop.Passes - before;
    }

    // Declared before the transcoder, which may still run the body while it
    // is destroyed.
    TLoopBody loop;
    TTerminations terminations;
    TFakeTranscoder ffmpeg;
};

TEST_F(JobControl, PauseHoldsTheWorkerAndResumeReleasesIt)
{
    StartRunning();
    ffmpeg.Pause();
    EXPECT_LE(PassesDuringPause(), 1);
    EXPECT_LE(PassesDuringPause(), 0);

    ffmpeg.Resume();
    const int resumedAt = loop.Passes;
    EXPECT_TRUE(loop.WaitForPasses(resumedAt + 3));

    ffmpeg.Stop(true);
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_FALSE(terminations.Finished);
    EXPECT_FALSE(terminations.Fatal);
}

TEST_F(JobControl, StopWithoutWaitingReturnsAndTheWorkerReportsTheEnd)
{
    StartRunning();
    ffmpeg.Stop(false);
    ASSERT_TRUE(terminations.WaitRaised());
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_NE(terminations.ThreadID, gettid());
    EXPECT_FALSE(terminations.Finished);
    EXPECT_FALSE(terminations.Fatal);
}

TEST_F(JobControl, StopWhilePausedEndsTheJob)
{
    StartRunning();
    ffmpeg.Pause();
    PassesDuringPause();
    ffmpeg.Stop(true);
    // Stop(True) returns only after the worker's last signal.
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_FALSE(terminations.Finished);

    // pausing an ended job holds nothing
    ffmpeg.Pause();
    ffmpeg.Resume();
}

TEST_F(JobControl, StopOnTheMainThreadKeepsMainThreadCallsRunning)
{
    // The worker hands a call to the main thread on every pass and waits for
    // it, as progress events do; the waiting stop must not block it.
    std::atomic<int> handedOver{0};
    std::atomic<int> mainThreadCalls{0};
    const pid_t mainThread = gettid();
    std::atomic<bool> allOnMain{true};
    loop.PerPass = [&] {
        ++handedOver;
        MainThread::Synchronize([&] {
            allOnMain = allOnMain && gettid() == mainThread;
            ++mainThreadCalls;
        });
    };
    TThread* worker = ffmpeg.StartConvert(true, TThreadPriority::tpNormal);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    ASSERT_TRUE(MainThread::WaitDraining([&] { return mainThreadCalls >= 1; }, 30s));
    // The second hand-over cannot complete until the main thread drains: the
    // stop is asked while the worker waits for it.
    ASSERT_TRUE(loop.WaitFor([&] { return handedOver >= 2; }));

    ffmpeg.Stop(true);
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(mainThreadCalls, 2);
}

TEST_F(JobControl, StopOrTerminateEndsANeverStartedJobFromItsOwnThread)
{
    ffmpeg.StopOrTerminate(true);
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_NE(terminations.ThreadID, gettid());
    EXPECT_FALSE(terminations.Finished);
    EXPECT_FALSE(terminations.Fatal);
    EXPECT_EQ(loop.Passes, 0);

    // ended: neither a further stop nor a start raises anything
    ffmpeg.StopOrTerminate(true);
    EXPECT_EQ(ffmpeg.StartConvert(true, TThreadPriority::tpNormal), nullptr);
    EXPECT_EQ(terminations.Count, 1);
}

TEST_F(JobControl, StopOrTerminateStopsARunningJob)
{
    StartRunning();
    ffmpeg.StopOrTerminate(true);
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_NE(terminations.ThreadID, gettid());
    EXPECT_FALSE(terminations.Finished);
}

}  // namespace
