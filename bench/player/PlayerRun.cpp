#include "bench/player/PlayerRun.h"

#include <algorithm>
#include <chrono>

#include "bench/player/ProcessCpu.h"
#include "engine/runtime/FFmpegLoader.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/FFPlay.h"

namespace {

// Lets the main thread serve the player's calls for ASeconds, as the
// window's event loop would, without spending time of its own.
void Serve(double ASeconds)
{
    const double end = WallSeconds() + ASeconds;
    for (double now = WallSeconds(); now < end; now = WallSeconds()) {
        const auto slice = std::chrono::milliseconds(
            std::max<long>(1, static_cast<long>(std::min(end - now, 0.1) * 1000)));
        MainThread::CheckSynchronize(slice);
    }
}

// CPU seconds per second over AMeasure seconds, after ASettle seconds.
double Measure(double ASettle, double AMeasure)
{
    Serve(ASettle);
    const double cpu = ProcessCpuSeconds();
    const double wall = WallSeconds();
    Serve(AMeasure);
    return (ProcessCpuSeconds() - cpu) / (WallSeconds() - wall);
}

}  // namespace

bool PreparePlayer(std::string& AError)
{
    if (GlobalFFmpegLoader().Load(PlayerLibraries))
        return true;
    AError = GlobalFFmpegLoader().LastErrMsg();
    return false;
}

bool MeasurePlayer(const std::string& AFile, double ASettle, double AMeasure, TPlayerCosts& ACosts,
                   std::string& AError)
{
    TFFPlayer player;
    // Handlers as the window has them: reports reach the main thread.
    player.SetOnPosition([](TCustomPlayer*, int64_t) {});
    player.SetOnState([](TCustomPlayer*, TPlayState) {});
    if (!player.Open(Utf8ToUtf16(AFile), 0, true)) {
        AError = player.LastErrMsg();
        return false;
    }
    ACosts.OpenedPaused = Measure(ASettle, AMeasure);
    player.Resume();
    ACosts.Playing = Measure(ASettle, AMeasure);
    player.Pause();
    ACosts.PausedAfterPlay = Measure(ASettle, AMeasure);
    player.Stop(true);
    return true;
}
