// Player benchmark: the CPU time the player spends per second of playing and
// of pausing a generated 640x360 25 fps H.264 + AAC clip, beside what
// decoding its pictures alone costs, and the same for a clip of sound alone
// (Vorbis in Ogg, shown with the audio display, as the window shows music).
//
// Usage: player_bench [--seconds S] [--settle T] [--repeat R] [--work DIR]
//
// The clips are made in DIR (S seconds, 10 by default). Each run opens a clip
// paused in SDL's own window, plays it, and pauses it again; each stretch
// settles for T seconds (1) and is then measured for as long again as the
// clip leaves room for. The medians of R runs (3) are printed. It needs an X
// server (bench/run-player.sh starts one when there is none); unless
// SDL_AUDIODRIVER is set, sound goes to SDL's disk driver at real time.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/convert/BenchTargets.h"
#include "bench/player/DecodeReference.h"
#include "bench/player/PlayerRun.h"
#include "bench/player/SoundClip.h"
#include "bench/support/BenchClips.h"
#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "player/display/SdlEnvironment.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct TSettings {
    int Seconds = 10;
    double Settle = 1.0;
    int Repeat = 3;
    std::string Work = "bench-work";
};

bool ParseArguments(int argc, char** argv, TSettings& ASettings)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--seconds")
            ASettings.Seconds = std::atoi(value);
        else if (arg == "--settle")
            ASettings.Settle = std::atof(value);
        else if (arg == "--repeat")
            ASettings.Repeat = std::atoi(value);
        else if (arg == "--work")
            ASettings.Work = value;
        else
            return false;
    }
    // The played stretch (settle and measure) must end before the clip does.
    return ASettings.Seconds >= 4 && ASettings.Settle > 0 &&
           ASettings.Settle < ASettings.Seconds / 2.0 - 1 && ASettings.Repeat >= 1;
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

void PrintRow(const std::string& AName, double ACpuPerSecond)
{
    std::printf("%-38s %8.1f ms CPU per second  (%5.2f %% of one core)\n", AName.c_str(),
                ACpuPerSecond * 1000.0, ACpuPerSecond * 100.0);
}

// The costs of the runs of one clip.
struct TCostSeries {
    std::vector<double> Opened, Playing, Paused;
};

bool MeasureInto(const std::string& AClip, const TSettings& ASettings, double AMeasure,
                 TCostSeries& ASeries, std::string& AError)
{
    TPlayerCosts costs;
    if (!MeasurePlayer(AClip, ASettings.Settle, AMeasure, costs, AError))
        return false;
    ASeries.Opened.push_back(costs.OpenedPaused);
    ASeries.Playing.push_back(costs.Playing);
    ASeries.Paused.push_back(costs.PausedAfterPlay);
    return true;
}

void PrintRows(const std::string& AKind, const TCostSeries& ASeries)
{
    PrintRow(AKind + ": playing", Median(ASeries.Playing));
    PrintRow(AKind + ": paused (opened paused)", Median(ASeries.Opened));
    PrintRow(AKind + ": paused (after playing)", Median(ASeries.Paused));
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fprintf(stderr, "usage: player_bench [--seconds S>=4] [--settle T] [--repeat R] "
                             "[--work DIR]\n");
        return 2;
    }
    if (!std::getenv("SDL_AUDIODRIVER")) {
        // One 1024-sample block per 23 ms: about real time at 44.1 kHz.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "23", 1);
    }
    PrepareSdlEnvironment();
    av_log_set_level(AV_LOG_ERROR);
    MainThread::SetMainThread();
    TEngineScope engine;
    std::string error;
    if (!PreparePlayer(error)) {
        std::fprintf(stderr, "player_bench: %s\n", error.c_str());
        return 1;
    }
    const std::string clip = MakeBenchClips(settings.Work, 1, settings.Seconds).front();
    const double decoding = DecodeCpuPerSecond(clip, error);
    if (decoding < 0) {
        std::fprintf(stderr, "player_bench: %s\n", error.c_str());
        return 1;
    }

    const std::string sound = MakeSoundClip(settings.Work, settings.Seconds);

    // Played: settle and measure, the resumed stretch within the clip.
    const double measure = settings.Seconds / 2.0 - 1 - settings.Settle;
    TCostSeries video, alone;
    for (int run = 0; run < settings.Repeat; ++run)
        if (!MeasureInto(clip, settings, measure, video, error) ||
            !MeasureInto(sound, settings, measure, alone, error)) {
            std::fprintf(stderr, "player_bench: %s\n", error.c_str());
            return 1;
        }
    std::printf("Player: %dx%d H.264 + AAC, %d fps, and Vorbis alone, %d s clips; %.1f s measured "
                "per stretch, median of %d runs\n",
                BenchWidth, BenchHeight, BenchFrameRate, settings.Seconds, measure,
                settings.Repeat);
    PrintRow("decoding the pictures", decoding);
    PrintRows("video", video);
    PrintRows("sound alone", alone);
    return 0;
}
