// The window tests need the engine, the application object and the gtest
// thread as the main thread of the call queue. The player's sound goes to
// SDL's disk driver, set here so that a run by hand behaves as under CTest.
#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "tests/player/support/SdlTestEnvironment.h"
#include "vcl/core/Application.h"

int main(int argc, char** argv)
{
    SetSdlTestEnvironment();
    MainThread::SetMainThread();
    int result = 0;
    {
        TEngineScope engine;
        TApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    MainThread::Shutdown();
    return result;
}
