/*
 * Reads figures of the calling process from /proc/self and from a given rusage.
 */
#include "bench/support/ProcessFigures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

long StatusKiB(const std::string& AKey)
{
    std::ifstream status("/proc/self/status");
    // A line reads like "VmHWM:   5120 kB"; atol skips the spaces and stops at " kB", giving 5120.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(AKey + ":", 0) == 0)
            return std::atol(line.c_str() + AKey.size() + 1);
    return 0;
}

int OpenDescriptors()
{
    std::error_code ec;
    int count = 0;
    // A folder that cannot be read counts 0, and max keeps the result from going negative.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec))
        ++count;
    // Less the one the listing itself held.
    return std::max(0, count - 1);
}

double CpuSeconds(const rusage& AUsage)
{
    const auto seconds = [](const timeval& ATime) {
        return static_cast<double>(ATime.tv_sec) + static_cast<double>(ATime.tv_usec) / 1e6;
    };
    return seconds(AUsage.ru_utime) + seconds(AUsage.ru_stime);
}
