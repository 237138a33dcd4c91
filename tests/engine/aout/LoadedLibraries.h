// Loads the converter's libraries once for a test program.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "engine/runtime/FFmpegLoader.h"
#include "tests/engine/EngineTestEnvironment.h"

class LoadedLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libswresample pulls in libgomp, whose initialiser allocates memory
        // that would look lost once the libraries are unloaded.
        dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);
    }
    void SetUp() override
    {
        ASSERT_TRUE(GlobalFFmpegLoader().Load(ConverterLibraries))
            << GlobalFFmpegLoader().LastErrMsg();
    }
};
