// Converts a set of clips through the conversion component.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"
#include "engine/component/FFmpegVCL.h"
#include "engine/component/TaskPreparation.h"

// Starts the engine and loads the libraries, so that a timed conversion
// does not include it; false with the reason in AError. Call once, on the
// thread that converts.
bool PrepareComponent(std::string& AError);

// The component as the window uses it: tasks added one by one with their
// output options, progress reported to the main thread, and the queue run to
// its end. Use it on the thread that started the engine.
class TBenchComponent {
public:
    TBenchComponent();
    TBenchComponent(const TBenchComponent&) = delete;
    TBenchComponent& operator=(const TBenchComponent&) = delete;

    // False with the reason in AError. APrepared: the file made ahead.
    bool AddTask(const std::string& AInput, const std::string& AOutput, const TBenchTarget& ATarget,
                 std::string& AError, TPreparedFile* APrepared = nullptr);
    // Adds every input with its output (same order) as the window adds
    // several files: the tasks are made ahead on AThreads workers, side by
    // side; with AThreads 0 each is made here, at its turn.
    bool AddTasks(const std::vector<std::string>& AInputs, const std::vector<std::string>& AOutputs,
                  const TBenchTarget& ATarget, int AThreads, std::string& AError);
    // Runs the queue on AThreads workers until its end; false with the first
    // task's failure in AError.
    bool Run(int AThreads, std::string& AError);

private:
    std::vector<std::string> FInputs;  // by task index
    std::mutex FLock;                  // guards FFailure
    std::string FFailure;
    bool FFinalSeen = false;  // main thread only
    std::atomic<long> FReports{0};
    // Last: its handlers use the fields above until it is gone.
    TFFmpegVCL FComponent;
};

// Converts every input into AOutputs (same order) on AThreads workers; false
// with the reason in AError when a task did not finish. AAddSeconds: how long
// adding the tasks took, before the start.
bool ConvertWithComponent(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError, double& AAddSeconds);
