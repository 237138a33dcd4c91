// An edit list that starts on a picture that is not a key frame: the
// decoder makes 27 hidden pictures before the first one shown. Played with
// every core busy, the sound starts with that first picture (a slow decode
// delays the start, not the sync), and every picture is shown within 0.1 s
// of the sound. A real-time measurement.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "tests/player/support/PicturesAgainstSound.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"

namespace {

constexpr const char* EditListFile = "mp4/sample_edit_list_no_sync_frame_before_edit.mp4";
// Seconds of its sound.
constexpr double SoundLength = 2.258;
// The niceness of the threads that keep every core busy.
constexpr int BusyNice = 19;

// A process per core that keeps it busy while this lives, at the niceness
// of a background build (ANice): it slows the decoders that share the
// cores, without holding the playback's threads back for long at a time.
// Processes of their own: the watch counts only the waits of this one.
class TBusyCores {
public:
    explicit TBusyCores(int ANice)
    {
        const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                setpriority(PRIO_PROCESS, 0, ANice);
                volatile uint64_t spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (child > 0)
                FChildren.push_back(child);
        }
    }
    ~TBusyCores()
    {
        for (const pid_t child : FChildren)
            kill(child, SIGKILL);
        for (const pid_t child : FChildren)
            waitpid(child, nullptr, 0);
    }
    TBusyCores(const TBusyCores&) = delete;
    TBusyCores& operator=(const TBusyCores&) = delete;

private:
    std::vector<pid_t> FChildren;
};

// The sound had not played when the first picture was shown: the audio
// clock then read that picture's time.
::testing::AssertionResult StartsTogether(const TReadings& AReadings)
{
    if (AReadings.shown.empty() || AReadings.audio.size() < 2)
        return ::testing::AssertionFailure() << "no picture was shown with the sound";
    double firstPts = 0.0, firstWall = 0.0;
    bool found = false;
    for (const auto& [pts, wall] : AReadings.shown)
        if (!found || wall < firstWall) {
            firstPts = pts;
            firstWall = wall;
            found = true;
        }
    const double sound = firstWall <= AReadings.audio.front().first ? AReadings.audio.front().second
                                                                    : AReadings.AudioAt(firstWall);
    if (std::fabs(sound - firstPts) >= 0.1)
        return ::testing::AssertionFailure() << "the first picture (" << firstPts
                                             << " s) was shown with the sound at " << sound << " s";
    return ::testing::AssertionSuccess();
}

TRealTimeRun PlayUnderLoad(TPlayerScreen& AScreen)
{
    TFFPlayer player;
    const std::string sound = DirectSoundTo("edit_list.raw");
    if (::testing::AssertionResult opened = AScreen.OpenReal(player, EditListFile, false); !opened)
        return {opened, {}};
    TRealTimeWatch watch(player, sound);
    const TReadings readings = ReadAgainstSound(player, SoundLength - 0.1);
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    ::testing::AssertionResult held = StartsTogether(readings);
    if (held)
        held = InStep(readings.Undisturbed(0.0, SoundLength - 0.1));
    return {held, starvation};
}

TEST(PlayerEditListStart, WithEveryCoreBusyTheSoundStartsWithTheFirstPictureAndStaysInStep)
{
#if defined(__SANITIZE_ADDRESS__)
    // The instrumented, unoptimised decoder falls behind this file's pictures
    // with every core busy: too few are shown to measure.
    GTEST_SKIP() << "not measured in an AddressSanitizer build";
#endif
    TPlayerScreen screen;
    const TBusyCores busy(BusyNice);
    ExpectHoldsInRealTime([&] { return PlayUnderLoad(screen); });
}

}  // namespace
