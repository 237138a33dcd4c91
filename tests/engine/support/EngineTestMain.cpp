// The main of the engine's test programs: libgomp kept resident, the gtest
// thread as the main thread of the call queue, and the engine started for the
// whole program (see EngineTestEnvironment.h).
#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "tests/engine/support/EngineTestEnvironment.h"

int main(int argc, char** argv)
{
    KeepLibgompResident();
    MainThread::SetMainThread();
    TEngineScope engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
