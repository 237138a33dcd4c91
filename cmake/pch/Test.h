// Precompiled for the test programs: GoogleTest and the media headers.
#pragma once

#include <gtest/gtest.h>

#include "cmake/pch/Media.h"
