// One target at one concurrency, repeated in this process, for a profiler:
// the figures of the process before the conversion (engine start, libraries,
// adding the files) and during it, each run on its own line.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

struct TProfileSettings {
    const TBenchTarget* Target = nullptr;
    int Threads = 1;
    int Repeat = 5;
    bool Reference = false;  // the reference loop instead of the component
    // Workers that make the tasks ahead; 0: each made at its turn.
    int AddThreads = 0;
};

// Converts AInputs R times and prints each phase's wall time, CPU time (user
// and system) and minor page faults; under callgrind each phase is also a
// dump of its own ("start-up", "add", "convert"). False on a failure, after
// printing it.
bool ProfileConversion(const TProfileSettings& ASettings, const std::vector<std::string>& AInputs,
                       const std::string& AWork);
