// The log: "#<thread id>.<level>: <text>" lines in the hidden log memo, from
// the handler and through the logger; the memo keeps the last 10,000 lines.

#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/MainThread.h"
#include "tests/app/support/WindowFixture.h"

namespace {

// Returns the memo's final line, which is the one logged most recently; each caller logs before
// calling it, so the memo always has a line to read.
QString LastLine(const TMemo& memo)
{
    return memo.Lines()[memo.Lines().Count() - 1];
}

}  // namespace

TEST_F(TWindowTest, LogLinesNameTheThreadAndTheLevel)
{
    struct TCase {
        uint32_t ThreadID;
        TLogLevel Level;
        std::string Message;
        const char* Line;
    };
    // The digit after the dot is the level's number: llInfo gives 5, llDebug 7, llQuiet 0 and
    // llError 3. The cases cover the largest 32-bit thread id, placeholders that must come out
    // literally rather than be formatted, and non-ASCII UTF-8 text.
    const TCase cases[] = {
        {1234, llInfo, "text", "#1234.5: text"},
        {4294967295u, llDebug, "largest id", "#4294967295.7: largest id"},
        {7, llQuiet, "%1 %s [mp3 @ 0x1]", "#7.0: %1 %s [mp3 @ 0x1]"},
        {8, llError, "中文 名字", "#8.3: 中文 名字"},
    };
    for (const TCase& c : cases) {
        Window->FFLoggerLog(nullptr, c.ThreadID, c.Level, c.Message);
        EXPECT_EQ(LastLine(*Window->mmoLog), QString::fromUtf8(c.Line));
    }
}

TEST_F(TWindowTest, TheLoggerDeliversAWorkersLineOnTheMainThread)
{
    uint32_t worker = 0;
    // The worker records its kernel thread id, so the expected line can name it. The join makes
    // sure the Log call has returned before the main thread looks.
    std::thread([&] {
        worker = static_cast<uint32_t>(syscall(SYS_gettid));
        Window->FFLogger.Log(nullptr, llWarning, "from a worker");
    }).join();
    // Runs the calls queued for the main thread, which is where the worker's line reaches the
    // memo.
    MainThread::CheckSynchronize();
    EXPECT_EQ(LastLine(*Window->mmoLog), QStringLiteral("#%1.4: from a worker").arg(worker));
}

TEST_F(TWindowTest, TheLogKeepsTheLast10000Lines)
{
    Window->mmoLog->Lines().Clear();
    for (int i = 1; i <= 10005; ++i)
        Window->Log(QString::number(i));
    EXPECT_EQ(Window->mmoLog->Lines().Count(), 10000);
    EXPECT_EQ(Window->mmoLog->Lines()[0], "6");
    EXPECT_EQ(LastLine(*Window->mmoLog), "10005");
}
