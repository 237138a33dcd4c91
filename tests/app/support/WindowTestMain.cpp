// Entry point of the window tests: the engine and the application object, as
// the program's main block makes them, around the test run.

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "vcl/core/Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Morvik全能音频格式转换器"));
    return RUN_ALL_TESTS();
}
