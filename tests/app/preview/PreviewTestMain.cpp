// The window tests need the engine, the application object and the gtest
// thread as the main thread of the call queue.
#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "vcl/Application.h"

int main(int argc, char** argv)
{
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
