// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue.
#include <QApplication>

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
