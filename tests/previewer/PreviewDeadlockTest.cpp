// A task's worker shows pictures in a preview window while the main thread
// closes the window or switches the preview off: neither thread may wait for
// the other for ever, and the window is freed in the end.
#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/hooks/FrameHookPostHooks.h"
#include "engine/runtime/EngineStartup.h"
#include "previewer/PreviewForm.h"
#include "previewer/Previewer.h"
#include "tests/engine/hooks/TestPicture.h"
#include "tests/previewer/PreviewWindows.h"

namespace {

TPreviewForm* OpenPreviewWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Previewer" && widget->isVisible())
            return static_cast<TPreviewForm*>(widget);
    return nullptr;
}

class PreviewDeadlock : public TConverterLibraries {
protected:
    void SetUp() override
    {
        TConverterLibraries::SetUp();
        InstallPreviewer();
        // Every picture is due.
        stage.Clock = [this] { return now += 200000; };
        stage.SetPostHooksLocked(PostHookPreview);
        picture.Fill(120);
    }
    void TearDown() override { SetPreviewWindowFactory(nullptr); }

    // Runs the worker until the preview hook is gone (at most a bound of
    // pictures), while the main thread keeps its queue and Qt events moving
    // and calls act once, when the window first shows.
    void RunWhileMainThread(const std::function<void(TPreviewForm*)>& act)
    {
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            for (int i = 1; i <= 2000 && (stage.PostHooks() & PostHookPreview); ++i) {
                stage.RunPostHooks(picture.Picture, picture.Format, 32, 24, i * 40000, i);
                painted = i;
            }
            finished = true;
        });
        bool acted = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            MainThread::CheckSynchronize(std::chrono::milliseconds(5));
            QApplication::processEvents();
            if (!acted) {
                if (TPreviewForm* form = OpenPreviewWindow()) {
                    act(form);
                    acted = true;
                }
            }
        }
        // A worker that is stuck fails the test instead of hanging it.
        ASSERT_TRUE(finished) << "the worker did not finish";
        worker.join();
        EXPECT_TRUE(acted);
    }

    TPostHookStage stage{this};
    TTestPicture picture{AV_PIX_FMT_YUV420P, 32, 24};
    std::atomic<int64_t> now{0};
    std::atomic<int> painted{0};
};

}  // namespace

TEST_F(PreviewDeadlock, ClosingTheWindowMidRunRemovesThePreviewAndFreesTheWindow)
{
    RunWhileMainThread([](TPreviewForm* form) { form->close(); });
    EXPECT_EQ(stage.PostHooks(), 0);
    EXPECT_LT(painted.load(), 2000);
    EXPECT_EQ(PreviewWindows(), 0);
}

// The main thread takes PostHookLock without running queued calls meanwhile,
// as any holder may: the worker must never wait for the main thread while it
// holds the lock. Gives up after a while instead of hanging.
bool TakeHookLockWithoutDraining()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!PostHookLock().try_lock()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PostHookLock().unlock();
    return true;
}

TEST_F(PreviewDeadlock, SwitchingThePreviewOffMidRunNeverBlocks)
{
    RunWhileMainThread([this](TPreviewForm*) {
        for (int i = 0; i < 20; ++i)
            if (!TakeHookLockWithoutDraining()) {
                ADD_FAILURE() << "the worker holds the lock";
                break;
            }
        stage.SetPostHooksLocked(0);
    });
    EXPECT_EQ(stage.PostHooks(), 0);
    EXPECT_LT(painted.load(), 2000);
    // The worker may still have been painting; its hold frees the window.
    for (int i = 0; i < 100 && PreviewWindows() > 0; ++i)
        MainThread::CheckSynchronize();
    EXPECT_EQ(PreviewWindows(), 0);
}
