// The reference: a minimal decode, encode and mux loop written directly on
// the media libraries with the benchmark's codec settings, one file per
// thread. The benchmark compares the component's wall time with it.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

// Converts one file (the first video and first audio stream); throws
// std::runtime_error on failure.
void ReferenceConvert(const std::string& AInput, const std::string& AOutput,
                      const TBenchTarget& ATarget);

// Converts every input into AOutputs (same order), AThreads files at a time;
// false with the reason in AError on the first failure.
bool ConvertWithReference(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError);
