#include "tests/player/support/RealTimeWatch.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "tests/player/support/SoundCapture.h"

namespace {

// The sound file is looked at this often, the threads' waits ten times less.
constexpr auto Look = std::chrono::milliseconds(2);
constexpr int WaitLooks = 10;

}  // namespace

TRealTimeWatch::TRealTimeWatch(TCustomPlayer& APlayer, std::string ASoundFile)
    : FSoundFile(std::move(ASoundFile))
{
    FBytesPerSecond = SoundDeviceOf(APlayer).BytesPerSecond;
    FWaits.LongestSinceLast();
    FThread = std::jthread([this](const std::stop_token& AStop) { Watch(AStop); });
}

TStarvation TRealTimeWatch::Stop()
{
    if (FThread.joinable()) {
        FThread.request_stop();
        FThread.join();
    }
    return FSeen;
}

void TRealTimeWatch::Watch(const std::stop_token& AStop)
{
    const auto start = std::chrono::steady_clock::now();
    const auto now = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The device's lag: wall time less the sound it has taken, read each time
    // the file grows. A device that keeps real time holds it (or lowers it,
    // running a little fast); the most it rose in any stretch is how far the
    // device fell behind.
    double leastLag = std::numeric_limits<double>::infinity();
    int64_t size = -1;
    for (int look = 0; !AStop.stop_requested(); ++look) {
        if (const int64_t written = SoundBytesWritten(FSoundFile);
            FBytesPerSecond > 0 && written > 0 && written != size) {
            size = written;
            const double lag = now() - size / FBytesPerSecond;
            leastLag = std::min(leastLag, lag);
            FSeen.SoundBehind = std::max(FSeen.SoundBehind, lag - leastLag);
        }
        if (look % WaitLooks == 0)
            FSeen.LongestWait = std::max(FSeen.LongestWait, FWaits.LongestSinceLast());
        std::this_thread::sleep_for(Look);
    }
    FSeen.LongestWait = std::max(FSeen.LongestWait, FWaits.LongestSinceLast());
    FSeen.Watched = now();
}
