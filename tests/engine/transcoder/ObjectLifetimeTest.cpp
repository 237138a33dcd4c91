// No thread outlives its transcoder, and destroying one waits for every
// notification it still owes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/MainThread.h"
#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

using namespace std::chrono_literals;

size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A joined thread can still be listed for a moment: waits up to five seconds
// for the count to come down to ABaseline (a leaked thread never does).
size_t ThreadCountSettledAt(size_t ABaseline)
{
    size_t count = ThreadCount();
    for (int i = 0; i < 500 && count > ABaseline; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = ThreadCount();
    }
    return count;
}

class ObjectLifetime : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A tool may start a helper thread of its own with the first thread.
        std::thread([] {}).join();
    }
};

// The state the job is in when its object is destroyed.
enum class TJobState { NeverStarted, CreatedNotResumed, Running, Paused, Stopping, Ended };

TEST_F(ObjectLifetime, DestroyingTheObjectStopsAndJoinsItsWorker)
{
    const std::pair<TJobState, const char*> cases[] = {
        {TJobState::NeverStarted, "never started"},
        {TJobState::CreatedNotResumed, "created, not resumed"},
        {TJobState::Running, "running"},
        {TJobState::Paused, "paused"},
        {TJobState::Stopping, "asked to stop"},
        {TJobState::Ended, "ended"},
    };
    const size_t baseline = ThreadCount();
    for (const auto& [state, name] : cases) {
        SCOPED_TRACE(name);
        TLoopBody loop;
        TTerminations terminations;
        {
            auto ffmpeg = std::make_unique<TFakeTranscoder>();
            terminations.Attach(*ffmpeg);
            ffmpeg->Body = loop.Body();
            ffmpeg->AddFakeFiles(1, 1);
            if (state != TJobState::NeverStarted) {
                TThread* worker = ffmpeg->StartConvert(true, TThreadPriority::tpNormal);
                ASSERT_NE(worker, nullptr);
                if (state != TJobState::CreatedNotResumed) {
                    worker->Resume();
                    ASSERT_TRUE(loop.WaitForPasses(2));
                }
            }
            if (state == TJobState::Paused)
                ffmpeg->Pause();
            if (state == TJobState::Stopping)
                ffmpeg->Stop(false);
            if (state == TJobState::Ended) {
                ffmpeg->Stop(false);
                ASSERT_TRUE(terminations.WaitRaised());
            }
        }
        // At most the baseline: a thread of an earlier test may still have
        // been listed when it was read.
        EXPECT_LE(ThreadCountSettledAt(baseline), baseline);
        // every started job reported its end before the object went
        EXPECT_EQ(terminations.Count, state == TJobState::NeverStarted ? 0 : 1);
        EXPECT_FALSE(terminations.Finished);
    }
}

TEST_F(ObjectLifetime, DestructorWaitsForATerminationStillUnderWay)
{
    TEvent entered(true, false);
    TEvent release(true, false);
    std::atomic<bool> done{false};
    const size_t baseline = ThreadCount();
    std::thread releaser;
    {
        TFakeTranscoder ffmpeg;
        ffmpeg.OnTerminate = [&](TCustomFFmpeg* Sender) {
            entered.SetEvent();
            release.WaitFor();
            done = Sender->Finished() == false;
        };
        ffmpeg.StopOrTerminate(false);
        ASSERT_EQ(entered.WaitFor(30000), TWaitResult::wrSignaled);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(100ms);
            release.SetEvent();
        });
    }
    EXPECT_TRUE(done);
    releaser.join();
    EXPECT_LE(ThreadCountSettledAt(baseline), baseline);
}

}  // namespace
