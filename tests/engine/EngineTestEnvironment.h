#pragma once
// The engine runs for the whole test program, started on the main thread.

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"

class TEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MainThread::SetMainThread();
        EngineStartup();
    }
    void TearDown() override { EngineShutdown(); }
};
inline ::testing::Environment* const EngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new TEngineEnvironment);
