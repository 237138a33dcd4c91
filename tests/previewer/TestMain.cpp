// The preview window tests run with a Qt application on the main thread and
// the engine started for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"

int main(int argc, char** argv)
{
    MainThread::SetMainThread();
    QApplication app(argc, argv);
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
