// Converts a set of clips through the conversion component.
#pragma once

#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"

// Starts the engine and loads the libraries, so that a timed conversion
// does not include it; false with the reason in AError. Call once, on the
// thread that converts.
bool PrepareComponent(std::string& AError);

// Converts every input into AOutputs (same order) on AThreads workers; false
// with the reason in AError when a task did not finish. Must run on the
// thread that started the engine.
bool ConvertWithComponent(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError);
