#pragma once
// How long one thread of this process has stood ready to run without a
// processor (the kernel's run-queue wait), for a check against the wall
// clock that only that thread's lateness would spoil.

#include <sys/types.h>

#include <fstream>
#include <string>

// Seconds thread AThread of this process has waited for a processor since
// it started; 0 where the kernel keeps no such figure.
inline double ThreadWaitedSeconds(pid_t AThread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(AThread) + "/schedstat");
    long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting))
        return 0;
    return waiting / 1e9;
}
