#pragma once
// How long the threads that play stood ready to run while the machine gave
// them no processor (the kernel's run-queue wait per thread): those of this
// program and of the X server it draws on (MORVIK_XSERVER_PID). A loaded
// machine, not the program, is then behind any lateness.

#include <map>
#include <string>
#include <utility>
#include <vector>

class TRunQueueWait {
public:
    TRunQueueWait();
    // Seconds that the longest-waiting thread waited since the last call
    // (threads first seen in this call count from now); 0 where the kernel
    // keeps no such figures.
    double LongestSinceLast();

private:
    // The /proc folders whose tasks are read.
    std::vector<std::string> FProcesses;
    // Waited nanoseconds per process folder and thread id, as last read.
    std::map<std::pair<std::string, int>, long long> FWaited;
};
