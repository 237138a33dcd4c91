#pragma once
// The environment of the engine's test programs. Their main
// (EngineTestMain.cpp) keeps libgomp resident, makes the gtest thread the main
// thread and starts the engine for the whole program, with no library loaded.
// The tests load the set they need: for the whole program with a
// TLibrariesEnvironment, or before their tests with LoadTestLibraries.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "engine/runtime/FFmpegLoader.h"

// libswresample pulls in libgomp, whose initialiser allocates memory that
// would look lost once the libraries are unloaded: it stays loaded for good.
inline void KeepLibgompResident()
{
    dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);
}

// Loads ALibraries with the engine's loader (a set already loaded is only
// bound again); a failure carries the loader's message.
inline ::testing::AssertionResult LoadTestLibraries(TLibraries ALibraries)
{
    if (!GlobalFFmpegLoader().Load(ALibraries))
        return ::testing::AssertionFailure() << GlobalFFmpegLoader().LastErrMsg();
    return ::testing::AssertionSuccess();
}

// Loads a library set before the program's first test. A test support header
// registers one (or a descendant) for its program:
//   inline ::testing::Environment* const Libraries =
//       ::testing::AddGlobalTestEnvironment(new TLibrariesEnvironment(ConverterLibraries));
class TLibrariesEnvironment : public ::testing::Environment {
public:
    explicit TLibrariesEnvironment(TLibraries ALibraries) : FLibraries(ALibraries) {}
    void SetUp() override { ASSERT_TRUE(LoadTestLibraries(FLibraries)); }

private:
    TLibraries FLibraries;
};
