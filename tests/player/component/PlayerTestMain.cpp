// The player tests need a Qt application for their native windows, and the
// gtest thread as the main thread of the call queue.
#include <QApplication>

#include <gtest/gtest.h>

#include "engine/EngineStartup.h"
#include "platform/MainThread.h"

// Read by AddressSanitizer at start-up; ASAN_OPTIONS from the environment
// still sets every other option.
extern "C" const char* __asan_default_options() {
    return "suppressions=" PLAYER_TEST_ASAN_SUPPRESSIONS;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
