// What the kernel tells of the running process: its memory, its open
// descriptors and its CPU time.
#pragma once

#include <sys/resource.h>

#include <string>

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when missing.
long StatusKiB(const std::string& AKey);
// The descriptors the process holds open.
int OpenDescriptors();
// Seconds of CPU time in AUsage: user and system.
double CpuSeconds(const rusage& AUsage);
