// The reference: a minimal decode, encode and mux loop written directly on
// the media libraries with the benchmark's codec settings, one file per
// thread. The benchmark compares the component's wall time with it.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

// Converts one file (the first video and first audio stream), each codec on
// up to ACodecThreads threads; throws std::runtime_error on failure.
void ReferenceConvert(const std::string& AInput, const std::string& AOutput,
                      const TBenchTarget& ATarget, int ACodecThreads);

// Converts every input into AOutputs (same order), AThreads files at a time,
// the cores shared among them as the component shares them; false with the
// reason in AError on the first failure.
bool ConvertWithReference(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError);
