#include "tests/player/support/RealTimeRuns.h"

#include <atomic>
#include <cstdio>

namespace {

// About a block of sound (1024 samples at 44.1 kHz): a device or a thread
// held back longer starved the run.
constexpr double StarvedSeconds = 0.02;

std::string Seconds(double ASeconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", ASeconds);
    return text;
}

// The checks skipped as starved in this program.
std::atomic<int> StarvedChecks{0};

// At the program's end, when nothing failed but checks were skipped as
// starved: the line CTest reads as a skip of the whole program.
class TStarvedChecksLine : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& AUnitTest) override
    {
        if (AUnitTest.Passed() && StarvedChecks > 0)
            std::printf("[ STARVED  ] skipped real-time checks, every run of each starved: %d; "
                        "nothing else failed\n",
                        StarvedChecks.load());
        std::fflush(stdout);
    }
};

const bool StarvedChecksLineListens = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TStarvedChecksLine);
    return true;
}();

}  // namespace

bool TStarvation::Starved() const
{
    return SoundBehind > StarvedSeconds || LongestWait > StarvedSeconds;
}

std::string TStarvation::Text() const
{
    return "the sound device fell " + Seconds(SoundBehind) +
           " behind the wall clock, the longest wait of a thread for a processor was " +
           Seconds(LongestWait) + ", in " + Seconds(Watched);
}

TRealTimeOutcome HoldsInRealTime(const std::function<TRealTimeRun()>& ARun, int AAttempts)
{
    std::string starved;  // what each starved run saw
    for (int attempt = 1;; ++attempt) {
        TRealTimeRun run = ARun();
        if (run.Held)
            return {run.Held};
        const std::string seen = run.Starvation.Text();
        if (!run.Starvation.Starved()) {
            run.Held << "\nRun " << attempt
                     << " was not starved, so the machine is not the cause: " << seen;
            if (!starved.empty())
                run.Held << "\nThe runs before it were starved:" << starved;
            return {run.Held};
        }
        starved += "\n  run " + std::to_string(attempt) + ": " + seen;
        if (attempt == AAttempts)
            return {run.Held << "\nEvery run was starved, the machine did not keep real time:"
                             << starved,
                    true};
        std::printf("[ STARVED  ] run %d failed on a starved machine and is played again: %s\n",
                    attempt, seen.c_str());
    }
}

void ExpectHeldInRealTime(const TRealTimeOutcome& AOutcome, const char* AFile, int ALine)
{
    if (!AOutcome.EveryRunStarved) {
        if (!AOutcome.Held)
            ADD_FAILURE_AT(AFile, ALine) << AOutcome.Held.message();
        return;
    }
    ++StarvedChecks;
    std::printf("%s:%d: a real-time check skipped\n", AFile, ALine);
    GTEST_SKIP() << AOutcome.Held.message();
}

void ExpectHoldsInRealTime(const std::function<TRealTimeRun()>& ARun, const char* AFile, int ALine)
{
    ExpectHeldInRealTime(HoldsInRealTime(ARun), AFile, ALine);
}
