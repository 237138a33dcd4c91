// Engine start-up makes the line store, the loader, the masked floating-point
// environment and the engine-wide locks; shut-down undoes them in reverse,
// waiting for a codec-lock holder without blocking the main thread.
#include <gtest/gtest.h>

#include <cfenv>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"

namespace {

// Reads /proc/self/maps to tell whether libavutil is mapped into the process.
bool MediaLibraryMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libavutil") != std::string::npos;
}

class EngineLifetime : public ::testing::Test {
protected:
    // Startup needs the calling thread registered as the main thread. TearDown shuts the engine
    // down, so a failed assertion does not leave it started for the next test.
    void SetUp() override { MainThread::SetMainThread(); }
    void TearDown() override { EngineShutdown(); }
};

}  // namespace

TEST_F(EngineLifetime, StartupMakesTheEngineValuesAndShutdownClearsThem)
{
    // Trapping division by zero before startup lets the test see startup mask it and shutdown
    // restore it.
    feenableexcept(FE_DIVBYZERO);
    EngineStartup();
    // Starting again while the engine is running fails an assertion.
    EXPECT_THROW(EngineStartup(), EAssertionFailed);

    EXPECT_NE(GlobalLogList(), nullptr);
    EXPECT_EQ(fegetexcept(), 0) << "floating-point exceptions are not masked";
    EXPECT_NO_THROW(GlobalCodecLock().lock());
    GlobalCodecLock().unlock();
    EXPECT_NO_THROW(PostHookLock().lock());
    PostHookLock().unlock();
    // Startup itself maps no media library.
    EXPECT_FALSE(MediaLibraryMapped());

    // State that shut-down must clear: a failure text, a folder, a logger
    // made on demand by the first avutil load.
    GlobalFFmpegLoader().SetLibraryPath("/nonexistent");
    TFFmpegLoader::SetLibraryFileName(swScale, "libmorvik-absent.so.1");
    // The load fails on the absent swScale file, which leaves an error text. The avutil part makes
    // the logger on demand.
    EXPECT_FALSE(GlobalFFmpegLoader().Load({avUtil, swScale}));
    EXPECT_FALSE(GlobalFFmpegLoader().LastErrMsg().empty());
    EXPECT_NE(GlobalFFLogger(), nullptr);

    EngineShutdown();
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO) << "the saved environment was not restored";
    EXPECT_EQ(GlobalLogList(), nullptr);
    EXPECT_EQ(GlobalFFLogger(), nullptr);
    EXPECT_THROW(GlobalFFmpegLoader(), EAssertionFailed);
    EXPECT_THROW(GlobalCodecLock(), EAssertionFailed);
    EXPECT_THROW(PostHookLock(), EAssertionFailed);
    // Turns trapping off again so later code does not fault on a division by zero.
    fedisableexcept(FE_ALL_EXCEPT);

    // A fresh start shows that the error text, the library path and the file-name override were
    // all reset.
    EngineStartup();
    EXPECT_EQ(GlobalFFmpegLoader().LastErrMsg(), "");
    EXPECT_EQ(GlobalFFmpegLoader().LibraryPath(), "");
    EXPECT_EQ(TFFmpegLoader::GetLibraryFileName(swScale), "libswscale.so.6");
}

TEST_F(EngineLifetime, ShutdownWaitsForACodecLockHolderThatWaitsForTheMainThread)
{
    EngineStartup();
    TEvent holding(true, false);
    std::atomic<bool> released{false};
    bool ranOnMain = false;
    // The worker holds the codec lock while it waits for a main-thread call. Shutdown waits for
    // that lock on the main thread, so it must run the queued call, or both threads would wait
    // forever.
    std::thread worker([&] {
        std::lock_guard<TCriticalSection> guard(GlobalCodecLock());
        holding.SetEvent();
        MainThread::Synchronize([&] { ranOnMain = MainThread::IsMainThread(); });
        released = true;
    });
    holding.WaitFor();
    EngineShutdown();
    EXPECT_TRUE(released);
    EXPECT_TRUE(ranOnMain);
    worker.join();
}
