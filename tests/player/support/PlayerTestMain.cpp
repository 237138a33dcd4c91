// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue. Sound goes to SDL's
// disk driver, into /dev/null and faster than real time, unless the
// environment says otherwise; a failed test ends the program (a wait that
// times out fails the test where it waits).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "5", 0);
    GTEST_FLAG_SET(fail_fast, true);
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
