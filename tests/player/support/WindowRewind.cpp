#include "tests/player/support/WindowRewind.h"

#include <cmath>
#include <utility>

#include "platform/MainThread.h"

namespace {

// Time the clock's reading and a picture's stamp may stand apart from a
// place they both tell: the library's times rescaled to microseconds.
constexpr int64_t Rounding = 1000;

// How long the paused player must hold what it shows.
constexpr auto HeldFor = std::chrono::milliseconds(300);

}  // namespace

TRewind::TRewind(TCustomPlayer& APlayer, std::string ASoundFile)
    : FSoundFile(std::move(ASoundFile)), FDevice(SoundDeviceOf(APlayer))
{
    FWrittenBefore = SoundBytesWritten(FSoundFile);
    FSeekTime = std::chrono::steady_clock::now();
    APlayer.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
    APlayer.Pause();
}

int64_t TRewind::Slack() const
{
    if (FDevice.BytesPerSecond <= 0)
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - FSeekTime)
            .count();
    const int64_t taken = SoundBytesWritten(FSoundFile) - FWrittenBefore + FDevice.BlockBytes;
    return std::llround(taken / FDevice.BytesPerSecond * 1e6);
}

::testing::AssertionResult ShowsTheStart(TCustomPlayer& APlayer, const TRewind& ARewind,
                                         int64_t AFirst, bool APictures, int64_t& AHeld)
{
    // What the player shows, the slack when it first showed it, and since when.
    std::pair<int64_t, int64_t> shown{-2, -2};
    int64_t slack = 0;
    auto since = std::chrono::steady_clock::now();
    const auto atStart = [&] {
        const auto [picture, position] = shown;
        const int64_t last = AFirst + slack + Rounding;
        return position >= 0 && position <= last &&
               (!APictures || (picture >= AFirst - Rounding && picture <= last));
    };
    // Until it holds still on the start: a position read before the pause's
    // refresh may stand a while at the end.
    const auto held = [&] {
        std::pair<int64_t, int64_t> now{-1, APlayer.CurrentPTS()};
        if (APictures)
            APlayer.CurrentFrame(now.first);
        if (now != shown || !APlayer.Paused()) {
            shown = now;
            slack = ARewind.Slack();
            since = std::chrono::steady_clock::now();
            return false;
        }
        return atStart() && std::chrono::steady_clock::now() - since >= HeldFor;
    };
    const bool still = MainThread::WaitDraining(held, std::chrono::seconds(10));
    AHeld = shown.second;
    if (still)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "after the rewind, picture " << shown.first << " and position " << shown.second
           << (APlayer.Paused() ? "" : ", not paused") << " where " << AFirst << " to "
           << AFirst + slack + Rounding << " (the rewind's slack " << slack
           << ") were expected to be held";
}
