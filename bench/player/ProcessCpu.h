// CPU time the whole process has used: every thread, user and system.
#pragma once

// Seconds of CPU time since the process started.
double ProcessCpuSeconds();
// Seconds of wall-clock time from a fixed point.
double WallSeconds();
