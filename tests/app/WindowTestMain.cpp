// Entry point of the main window tests: the engine and the application
// object live for the whole program, as in the program's main block.
#include <gtest/gtest.h>

#include "engine/EngineStartup.h"
#include "platform/MainThread.h"
#include "vcl/Application.h"

int main(int argc, char** argv)
{
    MainThread::SetMainThread();
    int result = 0;
    {
        TEngineScope engine;
        TApplication application(argc, argv);
        application.SetTitle(QStringLiteral("Morvik全能音频格式转换器"));
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    MainThread::Shutdown();
    return result;
}
