// Precompiled for the libraries and tests that use the media libraries: the
// FFmpeg and SDL headers with their entry-point tables, and the standard
// headers most sources include.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
