#pragma once
// The engine with the converter's libraries loaded, for a whole test program;
// each test support header registers it (or a descendant) once.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "platform/MainThread.h"

class TConverterEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // libswresample pulls in libgomp, whose initialiser allocates memory
        // that would look lost once the libraries are unloaded.
        dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);
        MainThread::SetMainThread();
        EngineStartup();
        ASSERT_TRUE(GlobalFFmpegLoader().Load(ConverterLibraries))
            << GlobalFFmpegLoader().LastErrMsg();
    }
    void TearDown() override { EngineShutdown(); }
};
