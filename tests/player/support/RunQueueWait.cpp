/*
 * Reads each thread's schedstat under /proc for this process, and for the process named by
 * MORVIK_XSERVER_PID when that is set and non-empty. Each wait figure is compared with the one
 * read on the previous call. The map of readings is replaced whole on each call, so ended threads
 * drop out.
 */
#include "tests/player/support/RunQueueWait.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TRunQueueWait::TRunQueueWait() : FProcesses{"/proc/self"}
{
    if (const char* server = std::getenv("MORVIK_XSERVER_PID"); server && *server)
        FProcesses.push_back(std::string("/proc/") + server);
}

double TRunQueueWait::LongestSinceLast()
{
    std::map<std::pair<std::string, int>, long long> waited;
    long long longest = 0;
    for (const std::string& process : FProcesses) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(process + "/task", ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            int tid = 0;
            // Only entries whose whole name parses as a number are thread ids; anything else is
            // skipped.
            const auto [last, error] = std::from_chars(name.data(), name.data() + name.size(), tid);
            if (error != std::errc() || last != name.data() + name.size())
                continue;
            // Time on a processor, then time waiting for one, in nanoseconds.
            std::ifstream stat(it->path() / "schedstat");
            long long running = 0, waiting = 0;
            if (!(stat >> running >> waiting))
                continue;
            const std::pair key{process, tid};
            waited[key] = waiting;
            // Example: 4 000 000 ns waited at the last call and 19 000 000 ns now gives 15 ms for
            // that thread; the largest such rise is returned in seconds.
            if (const auto it = FWaited.find(key); it != FWaited.end())
                longest = std::max(longest, waiting - it->second);
        }
    }
    FWaited = std::move(waited);
    return longest / 1e9;
}
