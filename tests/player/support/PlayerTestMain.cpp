// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue. The program sets SDL's
// environment itself, so a run by hand behaves as a run under CTest.
#include <QApplication>

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "tests/player/support/SdlTestEnvironment.h"

int main(int argc, char** argv)
{
    SetSdlTestEnvironment();
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
