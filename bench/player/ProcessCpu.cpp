/*
 * Reads the process's CPU time through getrusage and a monotonic wall clock; only the difference
 * between two readings has meaning.
 */
#include "bench/player/ProcessCpu.h"

#include <sys/resource.h>

#include <chrono>

#include "bench/support/ProcessFigures.h"

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
