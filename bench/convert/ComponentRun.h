// Converts a set of clips through the conversion component.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

// Converts every input into AOutputs (same order) on AThreads workers; false
// with the reason in AError when a task did not finish. Must run on the
// thread that started the engine.
bool ConvertWithComponent(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError);
