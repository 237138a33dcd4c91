// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue. The program sets SDL's
// environment itself, so a run by hand behaves as a run under CTest; a failed
// test ends the program (a wait that times out fails the test where it waits).
#include <QApplication>

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "tests/player/support/SdlTestEnvironment.h"

int main(int argc, char** argv)
{
    SetSdlTestEnvironment();
    GTEST_FLAG_SET(fail_fast, true);
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
