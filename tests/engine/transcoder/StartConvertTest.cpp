// Starting a job: refused jobs, the caller's thread, the worker thread, and how
// failures of the job's steps are reported.

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/resource.h>

#include "platform/MainThread.h"
#include "tests/engine/transcoder/FakeTranscoder.h"

namespace {

// Each test gets its own log capture; Take returns the lines logged so far and empties the
// capture, so a later Take shows only newer lines.
class StartConvert : public ::testing::Test {
protected:
    TLogLines log;
};

// Counts of fake input and output files to add, and the message the refusal must carry.
struct TRefusedCase {
    int Inputs;
    int Outputs;
    const char* Message;
};

TEST_F(StartConvert, JobWithoutOutputOrInputEndsOnceWithItsMessage)
{
    // A missing output is checked before a missing input, so with neither present the output
    // message is the one reported.
    const TRefusedCase cases[] = {
        {1, 0, "At least one output file must be specified"},
        {0, 0, "At least one output file must be specified"},
        {0, 1, "At least one input file must be specified"},
    };
    for (const auto& c : cases) {
        // Refusal behaves the same with or without a worker: no thread is returned and the
        // termination is raised on the calling thread.
        for (bool useThread : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.Inputs << " in, " << c.Outputs << " out, thread " << useThread);
            TTerminations terminations;
            TFakeTranscoder ffmpeg;
            terminations.Attach(ffmpeg);
            bool ran = false;
            // Records whether the job body was ever entered; a refused job must never reach it.
            ffmpeg.Body = [&](TFakeTranscoder&) { ran = true; };
            ffmpeg.AddFakeFiles(c.Inputs, c.Outputs);

            EXPECT_EQ(ffmpeg.StartConvert(useThread, TThreadPriority::tpNormal), nullptr);
            EXPECT_EQ(terminations.Count, 1);
            EXPECT_EQ(terminations.ThreadID, gettid());
            EXPECT_TRUE(terminations.Fatal);
            EXPECT_FALSE(terminations.Finished);
            EXPECT_EQ(terminations.Message, c.Message);
            EXPECT_EQ(log.Take(), (std::vector<TLogLines::TLine>{{&ffmpeg, llQuiet, c.Message}}));
            // the refused job is cleaned up
            EXPECT_EQ(ffmpeg.nb_input_files(), 0);
            EXPECT_EQ(ffmpeg.nb_output_files(), 0);

            // an ended job does not start again and raises nothing more
            ffmpeg.AddFakeFiles(1, 1);
            EXPECT_EQ(ffmpeg.StartConvert(useThread, TThreadPriority::tpNormal), nullptr);
            EXPECT_EQ(terminations.Count, 1);
            EXPECT_TRUE(log.Take().empty());
            // Neither the refused start nor the later one ran the body, although the second had
            // files.
            EXPECT_FALSE(ran);
        }
    }
}

TEST_F(StartConvert, WithoutThreadTheJobRunsBeforeStartConvertReturns)
{
    TTerminations terminations;
    TFakeTranscoder ffmpeg;
    terminations.Attach(ffmpeg);
    pid_t bodyThread = 0;
    ffmpeg.Body = [&](TFakeTranscoder& t) {
        bodyThread = gettid();
        t.SetFinished(true);
    };
    ffmpeg.AddFakeFiles(1, 1);

    // The priority does not matter without a worker; the body runs on the caller's thread before
    // the call returns.
    EXPECT_EQ(ffmpeg.StartConvert(false, TThreadPriority::tpIdle), nullptr);
    EXPECT_EQ(bodyThread, gettid());
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_EQ(terminations.ThreadID, gettid());
    EXPECT_TRUE(terminations.Finished);
    EXPECT_FALSE(terminations.Fatal);
    // A finished job clears its file lists as well.
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);
}

TEST_F(StartConvert, WorkerRunsTheJobAtItsPriorityOnceResumed)
{
    std::atomic<pid_t> bodyThread{0};
    // -100 lies outside the nice range, so a body that never stored its priority fails the check
    // below.
    std::atomic<int> bodyNice{-100};
    TTerminations terminations;
    TFakeTranscoder ffmpeg;
    terminations.Attach(ffmpeg);
    ffmpeg.Body = [&](TFakeTranscoder& t) {
        bodyThread = gettid();
        bodyNice = getpriority(PRIO_PROCESS, gettid());
        t.SetFinished(true);
    };
    ffmpeg.AddFakeFiles(1, 1);

    // The worker is returned suspended with the requested priority; nothing runs until Resume.
    TThread* worker = ffmpeg.StartConvert(true, TThreadPriority::tpLower);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->Priority(), TThreadPriority::tpLower);
    worker->Resume();
    // Waits for the termination, which is raised on the worker thread, not on the test's thread.
    ASSERT_TRUE(terminations.WaitRaised());

    EXPECT_NE(bodyThread, gettid());
    EXPECT_EQ(terminations.ThreadID, bodyThread);
    // tpLower must run the body at a niceness of at least 5.
    EXPECT_GE(bodyNice, 5);
    EXPECT_TRUE(terminations.Finished);
    EXPECT_FALSE(terminations.Fatal);
    // A job that has ended cannot be started again, even on a worker.
    EXPECT_EQ(ffmpeg.StartConvert(true, TThreadPriority::tpNormal), nullptr);
    EXPECT_EQ(terminations.Count, 1);
}

// Which steps fail, and the message the termination must carry.
struct TFailureCase {
    const char* Name;
    bool BodyFails;
    bool EncoderFails;
    bool DecoderFails;
    const char* Message;
    std::vector<std::string> Logged;
};

TEST_F(StartConvert, EveryStepRunsAndTheLastFailureIsReported)
{
    // Every failure is logged in step order, and the termination carries the last one, so later
    // close failures replace the body's message.
    const TFailureCase cases[] = {
        {"transcode", true, false, false, "transcode failed", {"transcode failed"}},
        {"encoder close", false, true, false, "encoder close failed", {"encoder close failed"}},
        {"transcode then encoder",
         true,
         true,
         false,
         "encoder close failed",
         {"transcode failed", "encoder close failed"}},
        {"all three",
         true,
         true,
         true,
         "decoder close failed",
         {"transcode failed", "encoder close failed", "decoder close failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTerminations terminations;
        TFakeTranscoder ffmpeg;
        terminations.Attach(ffmpeg);
        std::vector<std::string> closed;
        // The three slots only give distinct addresses under which the encoders and the decoder
        // are registered.
        int streams[3] = {};
        ffmpeg.Body = [&](TFakeTranscoder& t) {
            t.AddEncoder(&streams[0], [&] { closed.push_back("encoder 0"); });
            t.AddEncoder(&streams[1], [&] {
                closed.push_back("encoder 1");
                if (c.EncoderFails)
                    throw FFmpegException("encoder close failed");
            });
            t.AddDecoder(&streams[2], [&] {
                closed.push_back("decoder");
                if (c.DecoderFails)
                    throw std::runtime_error("decoder close failed");
            });
            if (c.BodyFails)
                throw FFmpegException("transcode failed");
            t.SetFinished(true);
        };
        ffmpeg.AddFakeFiles(1, 1);

        EXPECT_EQ(ffmpeg.StartConvert(false, TThreadPriority::tpNormal), nullptr);
        EXPECT_EQ(terminations.Count, 1);
        EXPECT_TRUE(terminations.Fatal);
        EXPECT_EQ(terminations.Message, c.Message);
        std::vector<TLogLines::TLine> logged;
        for (const auto& text : c.Logged)
            logged.push_back({&ffmpeg, llQuiet, text});
        EXPECT_EQ(log.Take(), logged);
        // Finished is set only when the body ran to its end; close failures do not clear it.
        EXPECT_EQ(terminations.Finished, !c.BodyFails);
        // newest first, and a failing close does not keep the others open
        EXPECT_EQ(closed, (std::vector<std::string>{"encoder 1", "encoder 0", "decoder"}));
        // All encoders and decoders are closed even when closes throw.
        EXPECT_EQ(ffmpeg.OpenCodecs(), 0u);
        EXPECT_EQ(ffmpeg.nb_output_files(), 0);
    }
}

// Fake files have no contexts: the real transcode must refuse them with a
// message, never report success.
TEST_F(StartConvert, TranscodeOfFilesNeverOpenedFailsWithAMessage)
{
    TTerminations terminations;
    TFakeTranscoder ffmpeg;
    terminations.Attach(ffmpeg);
    ffmpeg.AddFakeFiles(1, 1);

    // No body is set, so the real transcode runs against files that have no contexts; the return
    // value is not checked, only the termination it raises.
    ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
    EXPECT_EQ(terminations.Count, 1);
    EXPECT_TRUE(terminations.Fatal);
    EXPECT_FALSE(terminations.Finished);
    EXPECT_FALSE(terminations.Message.empty());
}

}  // namespace
