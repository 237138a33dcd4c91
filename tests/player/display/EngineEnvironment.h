#pragma once
// Starts the engine (its codec lock) for the whole test program and loads
// the libraries that the display's tests call into.

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"

class TDisplayTestEnvironment : public testing::Environment {
public:
    explicit TDisplayTestEnvironment(TLibraries ALibraries) : FLibraries(ALibraries) {}
    void SetUp() override
    {
        EngineStartup();
        ASSERT_TRUE(GlobalFFmpegLoader().Load(FLibraries)) << GlobalFFmpegLoader().LastErrMsg();
    }
    void TearDown() override { EngineShutdown(); }

private:
    TLibraries FLibraries;
};
