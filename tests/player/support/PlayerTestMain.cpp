// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue. The program sets SDL's
// environment itself, so a run by hand behaves as a run under CTest.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"

namespace {

// Sound goes to SDL's disk driver, which sleeps this long after each block:
// one block of 1024 samples at 44.1 kHz, so sound runs at about real time.
constexpr const char* DISK_AUDIO_DELAY_MS = "23";

void SetSdlEnvironment()
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", DISK_AUDIO_DELAY_MS, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    SetSdlEnvironment();
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
