// A test with the converter's libraries loaded.
#pragma once

#include <gtest/gtest.h>

#include "tests/engine/support/EngineTestEnvironment.h"

class LoadedLibraries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
};
