// Many files waiting in the conversion component at once: the memory and the
// open descriptors of the queued tasks before the start, and at the peak
// while the queue runs to its end.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

struct TQueueFigures {
    bool Ok = false;
    char Error[512] = {};
    long FirstKiB = 0;   // resident memory with the first task queued
    long QueuedKiB = 0;  // with every task queued, before the start
    int FirstFds = 0;    // descriptors open with the first task queued
    int QueuedFds = 0;   // with every task queued
    long PeakKiB = 0;    // the most resident memory until the queue's end
    int PeakFds = 0;     // the most descriptors open while it ran
    double Seconds = 0;  // from the start to the queue's end
};

// Queues every input with its output (same order) and runs the queue on
// AThreads workers. Run it in a process of its own: it starts the engine.
TQueueFigures QueueInComponent(const std::vector<std::string>& AInputs,
                               const std::vector<std::string>& AOutputs,
                               const TBenchTarget& ATarget, int AThreads);
