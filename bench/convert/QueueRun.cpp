/*
 * Measures a queue of conversions inside the component. It prepares the component and queues each
 * input with its output, reading resident memory and open descriptors after the first task and
 * again after all of them. It then runs the queue while a sampler thread keeps the most
 * descriptors it sees, and afterwards reads the run time and the memory high-water mark. Any
 * failure before the run is copied into the fixed error buffer and returns at once, with Ok still
 * false.
 */
#include "bench/convert/QueueRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/convert/ComponentRun.h"
#include "bench/support/ProcessFigures.h"

namespace {

// Samples the open descriptors on a thread of its own until it is destroyed.
class TDescriptorSampler {
public:
    TDescriptorSampler()
        : FThread([this] {
              // Polls every 2 ms until the destructor raises FStop.
              while (!FStop) {
                  // Only this thread writes FMost, so the separate load and store can't lose a
                  // larger value.
                  FMost = std::max(FMost.load(), OpenDescriptors());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {}
    ~TDescriptorSampler()
    {
        // The flag is raised before the join; otherwise the loop would never end and join would
        // block forever.
        FStop = true;
        FThread.join();
    }
    int Most() const { return FMost; }

private:
    std::atomic<bool> FStop{false};
    std::atomic<int> FMost{0};
    // Declared after FStop and FMost, so both are set up before the thread starts reading them.
    std::thread FThread;
};

}  // namespace

TQueueFigures QueueInComponent(const std::vector<std::string>& AInputs,
                               const std::vector<std::string>& AOutputs,
                               const TBenchTarget& ATarget, int AThreads)
{
    TQueueFigures figures;
    std::string error;
    if (!PrepareComponent(error)) {
        // The "%s" format cuts a long message to 511 characters and keeps the buffer terminated.
        std::snprintf(figures.Error, sizeof figures.Error, "%s", error.c_str());
        return figures;
    }
    TBenchComponent component;
    for (size_t i = 0; i < AInputs.size(); ++i) {
        if (!component.AddTask(AInputs[i], AOutputs[i], ATarget, error)) {
            std::snprintf(figures.Error, sizeof figures.Error, "%s", error.c_str());
            return figures;
        }
        // The first task pays for what the libraries set up once.
        if (i == 0) {
            figures.FirstKiB = StatusKiB("VmRSS");
            figures.FirstFds = OpenDescriptors();
        }
    }
    figures.QueuedKiB = StatusKiB("VmRSS");
    figures.QueuedFds = OpenDescriptors();
    const auto start = std::chrono::steady_clock::now();
    {
        // The sampler lives only for the run: PeakFds is read before its destructor stops and
        // joins the thread.
        TDescriptorSampler sampler;
        figures.Ok = component.Run(AThreads, error);
        figures.PeakFds = sampler.Most();
    }
    figures.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // VmHWM is the process's peak since it started, so it also covers the memory taken while the
    // tasks were queued.
    figures.PeakKiB = StatusKiB("VmHWM");
    // Copied whether or not Run succeeded, so Error holds whatever Run left in error, next to Ok.
    std::snprintf(figures.Error, sizeof figures.Error, "%s", error.c_str());
    return figures;
}
