// What the kernel tells of the running process: its memory and its open
// descriptors.
#pragma once

#include <string>

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when missing.
long StatusKiB(const std::string& AKey);
// The descriptors the process holds open.
int OpenDescriptors();
