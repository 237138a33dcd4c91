// Sound that outlasts the pictures: after the last picture the sound is the
// clock. A seek there, to a key frame or to any frame, paused or playing,
// plays the sound from its target and shows the last picture; CurrentPTS
// and the positions follow the sound to its end (the positions while it
// plays are a real-time measurement), the end comes once, when the sound
// ends, and the window's rewind plays again from the first picture. The
// files: a real WMV whose pictures end at 21 s of 195 s, and 5 s of pictures
// with a minute of sound in Matroska, MP4 and MOV, and with two and a half
// minutes in MP4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"
#include "tests/player/support/WindowRewind.h"

namespace {

// How near CurrentPTS and the positions keep to the sound.
constexpr int64_t Tolerance = 300000;

struct TLongSound {
    const char* File;
    bool Real;            // in tests/media/real, else a generated clip
    int64_t PicturesEnd;  // microseconds: the last picture's time
    int64_t Duration;     // microseconds: the sound's end
};

const TLongSound LongSounds[] = {
    {"wmv/asf_video_stamped_1000h.wmv", true, 21066000, 195047000},
    {"long_sound.mkv", false, 4960000, 60000000},
    {"long_sound.mp4", false, 4960000, 60000000},
    {"long_sound.mov", false, 4960000, 60000000},
    {"long_sound_tail.mp4", false, 4960000, 150000000},
};

const int64_t Targets[] = {10000000, 40000000, 55000000};
const TSeekFlags FlagSets[] = {TSeekFlags{}, TSeekFlags{TSeekFlag::sfAny}};

std::string FlagsText(TSeekFlags AFlags)
{
    return AFlags.Contains(TSeekFlag::sfAny) ? "any" : "key";
}

::testing::AssertionResult Open(TPlayerScreen& AScreen, TCustomPlayer& APlayer,
                                const TLongSound& AFile, bool APaused)
{
    return AFile.Real ? AScreen.OpenReal(APlayer, AFile.File, APaused)
                      : AScreen.Open(APlayer, AFile.File, APaused);
}

int64_t ShownPicture(TCustomPlayer& APlayer)
{
    int64_t pts = -1;
    APlayer.CurrentFrame(pts);
    return pts;
}

// The picture a seek to ATarget shows: the last one past the pictures, else
// one at most a key frame's distance before the target.
bool ShowsItsPicture(const TLongSound& AFile, int64_t ATarget, int64_t AShown)
{
    if (ATarget > AFile.PicturesEnd)
        return std::llabs(AShown - AFile.PicturesEnd) <= 100000;
    return AShown <= ATarget && AShown > ATarget - 1000000;
}

TEST(PlayerLongSound, PausedSeeksTellTheTargetAndShowTheLastPicture)
{
    TPlayerScreen screen;
    for (const TLongSound& file : LongSounds) {
        SCOPED_TRACE(file.File);
        TFFPlayer player;
        TStateLog states(player);
        TPositionLog positions(player);
        ASSERT_TRUE(Open(screen, player, file, true));
        ASSERT_TRUE(WaitUntil([&] { return ShownPicture(player) >= 0; }));
        for (const int64_t target : Targets)
            for (const TSeekFlags flags : FlagSets) {
                SCOPED_TRACE(testing::Message()
                             << "seek to " << target << ", " << FlagsText(flags));
                player.Seek(target, flags, true);
                EXPECT_TRUE(Within(
                    3000, [&] { return std::llabs(player.CurrentPTS() - target) <= Tolerance; }))
                    << "CurrentPTS read " << player.CurrentPTS();
                EXPECT_PRED3(ShowsItsPicture, file, target, ShownPicture(player));
                EXPECT_TRUE(Within(3000, [&] {
                    const std::vector<int64_t> reported = positions.Positions();
                    return !reported.empty() && std::llabs(reported.back() - target) <= Tolerance;
                })) << "the position reported";
                // Paused, it stays there.
                RunCallsFor(200);
                EXPECT_NEAR(player.CurrentPTS(), target, Tolerance);
            }
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    }
}

// Where the sound stands: the target of the last seek and the sound the
// device took since it.
class TSoundPlace {
public:
    TSoundPlace(TCustomPlayer& APlayer, std::string ASound)
        : FSound(std::move(ASound)), FDevice(SoundDeviceOf(APlayer))
    {}
    void Seeked(int64_t ATarget)
    {
        FFrom = ATarget;
        FWritten = SoundBytesWritten(FSound);
    }
    int64_t Now() const
    {
        const double taken = static_cast<double>(SoundBytesWritten(FSound) - FWritten);
        return FFrom + static_cast<int64_t>(taken / FDevice.BytesPerSecond * 1000000.0);
    }

private:
    const std::string FSound;
    const TSoundDevice FDevice;
    int64_t FFrom = 0;
    int64_t FWritten = 0;
};

// A real-time run's result: the first of its checks that fails.
class TFirstFailure {
public:
    // Keeps AResult when it failed and no check failed before it.
    void Take(const ::testing::AssertionResult& AResult)
    {
        if (FResult && !AResult)
            FResult = AResult;
    }
    const ::testing::AssertionResult& Result() const { return FResult; }

private:
    ::testing::AssertionResult FResult = ::testing::AssertionSuccess();
};

// AHolds as a check's result, to stream what failed into.
::testing::AssertionResult Check(bool AHolds)
{
    return AHolds ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
}

// Seeks while playing, then a pause and a resume: CurrentPTS and the
// positions reported follow the sound.
TRealTimeRun SeeksWhilePlaying(TPlayerScreen& AScreen, const TLongSound& AFile)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    const std::string sound = DirectSoundTo("long_sound.raw");
    if (::testing::AssertionResult opened = Open(AScreen, player, AFile, false); !opened)
        return {opened, {}};
    TRealTimeWatch watch(player, sound);
    TSoundPlace place(player, sound);
    TFirstFailure run;
    const auto near = [&](int64_t AValue, const std::string& AWhat) {
        const int64_t now = place.Now();
        run.Take(Check(std::llabs(AValue - now) <= Tolerance)
                 << AWhat << " read " << AValue << " with the sound at " << now);
    };
    const auto lastReported = [&] {
        const std::vector<int64_t> reported = positions.Positions();
        return reported.empty() ? int64_t{-1} : reported.back();
    };
    for (const int64_t target : Targets)
        for (const TSeekFlags flags : FlagSets) {
            const std::string seek =
                "after the seek to " + std::to_string(target) + ", " + FlagsText(flags) + ", ";
            player.Seek(target, flags, true);
            place.Seeked(target);
            RunCallsFor(700);
            near(player.CurrentPTS(), seek + "CurrentPTS");
            near(lastReported(), seek + "the position");
            const int64_t shown = ShownPicture(player);
            run.Take(Check(target <= AFile.PicturesEnd || ShowsItsPicture(AFile, target, shown))
                     << seek << "the picture shown is of " << shown);
        }
    player.Pause();
    const int64_t paused = player.CurrentPTS();
    near(paused, "paused, CurrentPTS");
    RunCallsFor(300);
    // The device plays out the block in hand, and the one it took before.
    const TSoundDevice device = SoundDeviceOf(player);
    const auto blocks =
        static_cast<int64_t>(2 * device.BlockBytes / device.BytesPerSecond * 1000000.0) + 1;
    const int64_t stayed = player.CurrentPTS();
    run.Take(Check(stayed >= paused && stayed <= paused + blocks)
             << "paused, CurrentPTS moved from " << paused << " to " << stayed);
    const size_t reportsBefore = positions.Positions().size();
    // The device took silence meanwhile: the sound goes on from the pause.
    place.Seeked(player.CurrentPTS());
    player.Resume();
    RunCallsFor(700);
    near(player.CurrentPTS(), "resumed, CurrentPTS");
    run.Take(Check(positions.Positions().size() != reportsBefore)
             << "no position came after the resume");
    near(lastReported(), "resumed, the position");
    run.Take(Check(!states.Has(psEnd)) << "the end came before the sound's end");
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    return {run.Result(), starvation};
}

TEST(PlayerLongSound, SeeksWhilePlayingPlayTheSoundFromTheTargetAndThePositionsFollowIt)
{
    TPlayerScreen screen;
    for (const TLongSound& file : LongSounds) {
        SCOPED_TRACE(file.File);
        ExpectHoldsInRealTime([&] { return SeeksWhilePlaying(screen, file); });
    }
}

// Played from 3 s before the sound's end: the end comes once, when the
// sound has played out, and the positions reach the duration; the window's
// rewind then shows the first picture and plays again from it.
TRealTimeRun EndAndRewind(TPlayerScreen& AScreen, const TLongSound& AFile)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    const std::string sound = DirectSoundTo("long_sound_end.raw");
    if (::testing::AssertionResult opened = Open(AScreen, player, AFile, true); !opened)
        return {opened, {}};
    WaitUntil([&] { return ShownPicture(player) >= 0; });
    const int64_t first = ShownPicture(player);
    TRealTimeWatch watch(player, sound);
    TSoundPlace place(player, sound);
    TFirstFailure run;
    const int64_t from = AFile.Duration - 3000000;
    player.Seek(from, TSeekFlags{TSeekFlag::sfAny}, true);
    place.Seeked(from);
    player.Resume();
    Within(10000, [&] { return states.Has(psEnd); });
    const int64_t soundAtEnd = place.Now();
    run.Take(Check(std::llabs(soundAtEnd - AFile.Duration) <= Tolerance)
             << "the end came with the sound at " << soundAtEnd << " of " << AFile.Duration);
    RunCallsFor(500);
    const std::vector<int64_t> reported = positions.Positions();
    run.Take(Check(states.Count(psEnd) == 1) << "the end came " << states.Count(psEnd) << " times");
    const int64_t last = reported.empty() ? -1 : reported.back();
    run.Take(Check(!reported.empty() && std::llabs(last - AFile.Duration) <= Tolerance)
             << "the last position was " << last);
    // As the window does at the end.
    const TRewind rewind(player, sound);
    int64_t start = -1;
    run.Take(ShowsTheStart(player, rewind, first, true, start));
    player.Resume();
    RunCallsFor(1000);
    run.Take(Check(ShownPicture(player) > first) << "after the rewind the pictures did not play");
    const int64_t played = player.CurrentPTS();
    run.Take(Check(played >= 500000 && played <= 2000000)
             << "a second after the rewind CurrentPTS read " << played);
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    return {run.Result(), starvation};
}

TEST(PlayerLongSound, TheEndComesOnceWhenTheSoundEndsAndTheRewindPlaysAgain)
{
    TPlayerScreen screen;
    for (const TLongSound& file : LongSounds) {
        SCOPED_TRACE(file.File);
        ExpectHoldsInRealTime([&] { return EndAndRewind(screen, file); });
    }
}

}  // namespace
