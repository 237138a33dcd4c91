// Closing the window while a conversion runs: the handlers are detached first,
// the conversion is stopped and waited for, and the close is never refused.

#include <QDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/app/support/WindowFixture.h"
#include "tests/fixtures/Clips.h"

namespace {

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

}  // namespace

TEST_F(TWindowTest, ClosingDuringAConversionStopsItAndReturns)
{
    TFFmpegVCL& converter = Window->DURUR;
    ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
    ASSERT_EQ(converter.AddTask(ClipPath("mpeg4_mp2.avi")), 0) << converter.LastErrMsg();
    const QString output = QDir(Folder.path()).filePath("out.avi");
    ASSERT_TRUE(converter.SetOutputFile(0, output.toStdString())) << converter.LastErrMsg();

    // Stand-ins for the batch handlers. Progress reaches the main thread
    // through a waiting call, so the task cannot end while this thread does
    // not drain its queue.
    std::atomic<int> terminations{0};
    converter.SetOnProgress([](TCustomFFmpegVCL*, PProgressInfo) {});
    converter.SetOnTerminate([&](TCustomFFmpegVCL*, const TTerminateInfo&) { ++terminations; });
    converter.Start(1);
    ASSERT_TRUE(converter.Working());

    bool canClose = false;
    Window->FormCloseQuery(Window.get(), canClose);
    EXPECT_TRUE(canClose);
    ASSERT_TRUE(WaitUntil([&] { return converter.Terminated(); }));
    // Detached before the stop: no termination reached the window.
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(Window->FFLogger.HasOnLog());
    const int lines = Window->mmoLog->Lines().Count();
    Window->FFLogger.Log(nullptr, llError, "after close");
    EXPECT_EQ(Window->mmoLog->Lines().Count(), lines);
}
