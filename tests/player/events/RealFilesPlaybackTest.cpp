// Every real file the library can play, in the player, against what other
// tools read from it (facts.tsv) and what the library's own reading of its
// pictures says: the duration reported at the open, where seeks land (on the
// key frame at or before the target, or, asked for any frame or in a file
// whose sound and pictures are stamped far apart, on the picture that covers
// it), positions rising at real speed up to one end, and the
// window's seek to the start after the end showing the first picture and
// playing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "player/FFPlay.h"
#include "player/events/PositionReport.h"
#include "tests/fixtures/KnownDepartures.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/events/FileContent.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"
#include "tests/player/support/WindowRewind.h"

namespace {

// The files of the folder the player is not given.
const char* const LeftOut[] = {
    // MIDI holds notes, no sound: the library has no reader for it.
    "midi/Twinkle.mid",
    // 32-bit FLAC: the header tells 2.741 s, the library decodes no sample.
    "flac/bear_32bit.flac",
    // An audio book cut short after its header: the 6,422 s it promises
    // are not there to play.
    "mp4/large_stbl_truncated_after_moov.m4b",
};

// Where facts.tsv gives a duration that the file's content does not have, or
// none: the seconds of sound the library decodes from it.
const struct {
    const char* File;
    double Seconds;
} ContentDurations[] = {
    // The header's byte rate (16000) is not that of its ADPCM blocks: 22
    // blocks of 2041 samples at 44.1 kHz, as its fact chunk says, not 1.408 s.
    {"wav/sample_ima_adpcm.wav", 1.018},
    // Without a sample count the other tools guessed 2.968 s from the bit
    // rate; 131568 samples at 48 kHz, as the same sound with the count.
    {"flac/bear_no_num_samples.flac", 2.741},
    // No tool gave one: 10240 samples at 44.1 kHz.
    {"ts/sample_latm.ts", 0.232},
};

// The checks of a file, as the table of departures names them.
enum class TCheck { Duration, KeySeek, ExactSeek, PlaysToTheEnd, PlaysAgain };

const char* const CheckNames[] = {"the duration", "a key seek", "an exact seek",
                                  "playing to the end at real speed",
                                  "playing again from the start"};

// Cells where the player is known to depart from the table, with the cause.
const std::vector<TKnownDeparture> KnownDepartures;

// Expects AResult of AFile's check (at ATarget, for a seek), unless it is a
// known departure; whether it held.
bool ExpectCheck(const std::string& AFile, TCheck ACheck, const ::testing::AssertionResult& AResult,
                 std::optional<int64_t> ATarget = std::nullopt)
{
    return ExpectCell(KnownDepartures, AFile, CheckNames[static_cast<int>(ACheck)], AResult,
                      ATarget);
}

// AActual within ATolerance of AExpected.
::testing::AssertionResult Near(int64_t AActual, int64_t AExpected, int64_t ATolerance)
{
    if (std::llabs(AActual - AExpected) <= ATolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ": " << AActual << " where " << AExpected << " was expected";
}

// Every file of the folder but those left out, with the content's duration
// where the facts' is not it.
std::vector<TRealFacts> PlayableFiles()
{
    std::vector<TRealFacts> all = ReadRealFacts();
    for (const char* name : LeftOut)
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [name](const TRealFacts& f) { return f.File == name; }))
            << name << " is left out but not listed";
    std::erase_if(all, [](const TRealFacts& f) {
        return std::find(std::begin(LeftOut), std::end(LeftOut), f.File) != std::end(LeftOut);
    });
    for (const auto& [file, seconds] : ContentDurations) {
        const auto known = std::find_if(all.begin(), all.end(),
                                        [file](const TRealFacts& f) { return f.File == file; });
        if (known != all.end())
            known->Duration = seconds;
        else
            ADD_FAILURE() << file << " has a duration of its own but is not listed";
    }
    return all;
}

// Where a shown picture may stand from the one expected: its time is the
// library's, rescaled to microseconds.
constexpr int64_t SamePicture = 500;
// Where the clock of sound alone may stand from a seek's target: the sound
// after a seek starts with the frame that holds the place, which the clock
// tells once it is decoded, a frame of up to 85 ms (FLAC) before the target.
constexpr int64_t SoundPlace = 50000;

bool OpenFile(TCustomPlayer& APlayer, TPlayerScreen& AScreen, const TRealFacts& AFile, bool APaused)
{
    const bool opened = APlayer.Open(U16(RealMediaPath(AFile.File)), AScreen.Handle(), APaused);
    EXPECT_TRUE(opened) << APlayer.LastErrMsg();
    return opened;
}

// Waits as WaitUntil does, but gives up with false.
bool Waited(const std::function<bool()>& ADone, int AMs)
{
    return MainThread::WaitDraining(ADone, std::chrono::milliseconds(AMs));
}

// What the library reads of each file, read once for the program; nullopt
// when it cannot be read.
const std::optional<TFileContent>& ContentOf(const TRealFacts& AFile)
{
    static std::map<std::string, std::optional<TFileContent>> read;
    if (const auto known = read.find(AFile.File); known != read.end())
        return known->second;
    std::string error;
    std::optional<TFileContent> content = ReadFileContent(RealMediaPath(AFile.File), error);
    EXPECT_TRUE(content) << error;
    return read.emplace(AFile.File, std::move(content)).first->second;
}

// Runs ACheck on each playable file with what the library reads of it.
void ForEachPlayableFile(const std::function<void(const TRealFacts&, const TFileContent&)>& ACheck)
{
    for (const TRealFacts& file : PlayableFiles()) {
        SCOPED_TRACE(file.File);
        if (const std::optional<TFileContent>& content = ContentOf(file))
            ACheck(file, *content);
    }
}

TEST(PlayerRealFiles, TheDurationIsTheFactsOneWithin5PercentOrATenthOfASecond)
{
    TPlayerScreen screen;
    for (const TRealFacts& file : PlayableFiles()) {
        SCOPED_TRACE(file.File);
        if (!file.Duration) {
            ADD_FAILURE() << "no duration to compare with";
            continue;
        }
        TFFPlayer player;
        int64_t duration = -1;
        KeepOpenedDuration(player, duration);
        if (!OpenFile(player, screen, file, true))
            continue;
        const int64_t expected = std::llround(*file.Duration * 1e6);
        ExpectCheck(file.File, TCheck::Duration,
                    Near(duration, expected, std::max<int64_t>(expected / 20, 100000)));
        EXPECT_TRUE(player.Stop(true));
    }
}

// Back and forth over the pictures: into stretches read and not, before the
// second key frame and on it, between two pictures, the last picture and
// the start.
std::vector<int64_t> PictureTargets(const TFilePictures& APictures)
{
    const std::vector<int64_t>& times = APictures.Times;
    const int64_t first = times.front(), last = times.back();
    const auto secondKey =
        std::upper_bound(APictures.KeyFrames.begin(), APictures.KeyFrames.end(), first);
    const int64_t second = secondKey != APictures.KeyFrames.end() ? *secondKey : last;
    const auto at = [&](int APercent) { return first + (last - first) * APercent / 100; };
    const size_t middle = times.size() * 37 / 100;
    const int64_t between =
        middle + 1 < times.size() ? (times[middle] + times[middle + 1]) / 2 : last;
    return {at(46), (first + second) / 2, at(80), second, between, last, 0, at(23)};
}

// A seek, waited for, and what it shows, as a cell of the table.
void ExpectSeek(TFFPlayer& APlayer, const std::string& AFile, int64_t ATarget, bool AAny,
                const std::function<::testing::AssertionResult()>& AShown)
{
    APlayer.Seek(ATarget, AAny ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
    ExpectCheck(AFile, AAny ? TCheck::ExactSeek : TCheck::KeySeek, AShown(), ATarget);
}

// A seek past the duration goes to the duration, which the header may end a
// few microseconds before the last picture starts.
void ExpectSeeksLandOnPictures(TFFPlayer& APlayer, const std::string& AFile,
                               const TFilePictures& APictures, int64_t ADuration)
{
    int64_t pts = -1;
    EXPECT_TRUE(Waited([&] { return APlayer.CurrentFrame(pts), pts != -1; }, 30000))
        << "no picture after the open";
    for (const int64_t target : PictureTargets(APictures))
        for (const bool any : {false, true})
            ExpectSeek(APlayer, AFile, target, any, [&] {
                APlayer.CurrentFrame(pts);
                const int64_t place = std::min(target, ADuration);
                return Near(pts, any ? APictures.ExactLanding(place) : APictures.KeyLanding(place),
                            SamePicture);
            });
}

void ExpectSeeksTellTheirPlace(TFFPlayer& APlayer, const std::string& AFile,
                               const TFileSound& ASound, int64_t ADuration)
{
    for (const int percent : {46, 10, 80, 0, 99, 23})
        for (const bool any : {false, true}) {
            const int64_t target = ASound.End * percent / 100;
            ExpectSeek(APlayer, AFile, target, any, [&] {
                return Near(APlayer.CurrentPTS(), std::min(target, ADuration),
                            std::max(SoundPlace, ASound.LongestFrame));
            });
        }
}

TEST(PlayerRealFiles, SeeksLandOnTheKeyFrameAtOrBeforeOrOnThePictureThatCoversTheTarget)
{
    TPlayerScreen screen;
    ForEachPlayableFile([&](const TRealFacts& AFile, const TFileContent& AContent) {
        TFFPlayer player;
        TStateLog states(player);
        int64_t duration = -1;
        KeepOpenedDuration(player, duration);
        if (!OpenFile(player, screen, AFile, true))
            return;
        try {
            if (AContent.Pictures)
                ExpectSeeksLandOnPictures(player, AFile.File, *AContent.Pictures, duration);
            else
                ExpectSeeksTellTheirPlace(player, AFile.File, *AContent.Sound, duration);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    });
}

// A file up to this long plays whole; a longer one its last PlayedTail, from
// an exact seek: all of every file would add a minute to a run that no other
// test shares.
constexpr int64_t PlayedWhole = 3500000;
constexpr int64_t PlayedTail = 3000000;
// The last position reported before the end lies at most this much before
// the last picture or the end of the sound (the last report comes with a
// refresh pass, which a starved machine makes late).
constexpr int64_t LastReportLead = 300000;

// The state and position reports, the wall clock when the first end came,
// and how many positions had come at each end (they come in order).
class TPlayLog : public TStateLog, public TPositionLog {
public:
    explicit TPlayLog(TCustomPlayer& APlayer) : TStateLog(APlayer), TPositionLog(APlayer)
    {
        APlayer.SetOnState([this](TCustomPlayer*, TPlayState AState) {
            if (AState == psEnd) {
                if (!Has(psEnd))
                    EndWall = WallSeconds();
                std::lock_guard lock(FEndsLock);
                FPositionsAtEnds.push_back(Positions().size());
            }
            Add(AState);
        });
    }
    std::vector<size_t> PositionsAtEnds()
    {
        std::lock_guard lock(FEndsLock);
        return FPositionsAtEnds;
    }
    std::atomic<double> EndWall{0.0};

private:
    std::mutex FEndsLock;  // guards FPositionsAtEnds
    std::vector<size_t> FPositionsAtEnds;
};

// What a stretch played from a place to the end of the content.
struct TPlayedStretch {
    int64_t From = 0;       // where it started
    int64_t End = 0;        // where the content ends
    int64_t LastShown = 0;  // what the clock reads last: the last picture, or the sound's end
    int64_t Duration = 0;   // the duration the player reported
};

// Seconds of positions long enough to tell their rise from the start of a
// playback, when the first pictures and sound may come late.
constexpr double SlopeStretch = 2.0;
// Seconds after the first position in which the first pictures may catch up
// with the sound: after a resume a decoder that fills its threads anew gives
// its first pictures late (HEVC at 1080p, 0.05 to 0.1 s behind on two busy
// cores, caught up within half a second), which would read as a fast rise.
constexpr double CatchUpSeconds = 0.5;

// Positions that never go back, rising with the wall clock over a stretch
// long enough to tell, up to the last picture or the sound's end, and an end
// that came when the stretch had played.
::testing::AssertionResult PlayedAtRealSpeed(const std::vector<std::pair<double, double>>& APlayed,
                                             double AResumed, double AEnded,
                                             const TPlayedStretch& AStretch)
{
    if (APlayed.empty())
        return ::testing::AssertionFailure() << "no position reported";
    for (size_t i = 1; i < APlayed.size(); ++i)
        if (APlayed[i].second < APlayed[i - 1].second)
            return ::testing::AssertionFailure()
                   << "position " << APlayed[i].second << " after " << APlayed[i - 1].second;
    const int64_t last = std::llround(APlayed.back().second * 1e6);
    if (last < AStretch.LastShown - LastReportLead || last > AStretch.Duration)
        return ::testing::AssertionFailure()
               << "the last position is " << last << "; the content ends at " << AStretch.LastShown
               << ", the duration is " << AStretch.Duration;
    const double played = (AStretch.End - AStretch.From) / 1e6, took = AEnded - AResumed;
    if (took < played * 0.9 - 0.1 || took > played * 1.1 + 0.4)
        return ::testing::AssertionFailure()
               << "the end came " << took << " s after the resume, " << played << " s played";
    const double from = APlayed.front().first + CatchUpSeconds, to = APlayed.back().first;
    if (to - from >= SlopeStretch)
        return RiseWithTheWallClock(APlayed, from, to);
    return ::testing::AssertionSuccess();
}

std::string SoundFileOf(const TRealFacts& AFile)
{
    std::string name = AFile.File + ".raw";
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// After the end, as the window does: a seek to the start and a pause show
// the start, and the playback plays from there again.
::testing::AssertionResult PlaysAgainFromTheStart(TFFPlayer& APlayer, TPlayLog& ALog,
                                                  const TFileContent& AContent,
                                                  const std::string& ASoundFile)
{
    const size_t before = ALog.Positions().size();
    const TRewind rewind(APlayer, ASoundFile);
    const int64_t first = AContent.Pictures ? AContent.Pictures->Times.front() : 0;
    int64_t paused = -1;
    if (::testing::AssertionResult shown =
            ShowsTheStart(APlayer, rewind, first, AContent.Pictures.has_value(), paused);
        !shown)
        return ::testing::AssertionFailure() << ": " << shown.message();
    APlayer.Resume();
    // Half of the content, or half a second of it.
    const int64_t half = std::min<int64_t>(AContent.End() / 2, 500000);
    const auto again = [&] {
        const std::vector<int64_t> p = ALog.Positions();
        return std::vector<int64_t>(p.begin() + static_cast<long>(std::min(before, p.size())),
                                    p.end());
    };
    const bool played = Waited(
        [&] {
            const std::vector<int64_t> p = again();
            return !p.empty() && p.back() >= half;
        },
        10000);
    const std::vector<int64_t> positions = again();
    if (!played)
        return ::testing::AssertionFailure()
               << ": " << positions.size() << " positions after the seek to the start, the last "
               << (positions.empty() ? -1 : positions.back());
    // An end may come with the report of half (a file of a few blocks plays
    // to its end between two passes), not before it.
    const std::vector<int64_t> all = ALog.Positions();
    for (const size_t atEnd : ALog.PositionsAtEnds()) {
        if (atEnd <= before)
            continue;
        if (std::none_of(all.begin() + static_cast<long>(before),
                         all.begin() + static_cast<long>(atEnd),
                         [half](int64_t APosition) { return APosition >= half; }))
            return ::testing::AssertionFailure() << ": an end before " << half << " played again";
    }
    // The first is that of the paused place, or of the first block of sound
    // after it.
    const int64_t block = AContent.Sound ? 1024 * 1000000LL / AContent.Sound->Rate : 0;
    if (positions.front() > std::max(first, paused) + block + 100000)
        return ::testing::AssertionFailure()
               << ": the first position played again is " << positions.front();
    return ::testing::AssertionSuccess();
}

// A playback and its reports; stopped before the reports go.
struct TPlayback {
    TFFPlayer Player;
    TPlayLog Log{Player};
    std::string SoundFile;  // where SDL's disk driver writes its sound
    bool Ended = false;
    ~TPlayback() { Player.Stop(true); }
};

// Plays AFile (or the tail of its content) to its end, watched.
TRealTimeRun PlayFileToTheEnd(TPlayback& APlayback, const TRealFacts& AFile,
                              const TFileContent& AContent, TPlayerScreen& AScreen)
{
    TFFPlayer& player = APlayback.Player;
    TPlayLog& log = APlayback.Log;
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    const std::string& sound = APlayback.SoundFile = DirectSoundTo(SoundFileOf(AFile));
    PaceSoundFor(AContent.Sound ? AContent.Sound->Rate : 44100);
    if (!OpenFile(player, AScreen, AFile, true))
        return {::testing::AssertionFailure() << "not opened", {}};
    TPlayedStretch stretch;
    stretch.End = AContent.End();
    stretch.LastShown = AContent.Pictures ? AContent.Pictures->Times.back() : AContent.Sound->End;
    stretch.Duration = duration;
    if (stretch.End > PlayedWhole) {
        stretch.From = stretch.End - PlayedTail;
        player.Seek(stretch.From, TSeekFlags{TSeekFlag::sfAny}, true);
    }
    // Played from the first picture shown, as the window resumes: before
    // it, a file may have pictures to decode that its edit list leaves out.
    int64_t pts = -1;
    if (AContent.Pictures && !Waited([&] { return player.CurrentFrame(pts), pts != -1; }, 30000))
        return {::testing::AssertionFailure() << "no picture after the open", {}};
    // The paused player reports the picture it shows: the reports from
    // before it (the open's) have come once that one has, and are not
    // counted as played.
    if (AContent.Pictures)
        Waited(
            [&] {
                const std::vector<int64_t> p = log.Positions();
                return !p.empty() && std::llabs(p.back() - pts) <= PositionReportThreshold;
            },
            5000);
    const size_t before = log.Positions().size();
    TRealTimeWatch watch(player, sound);
    const double resumed = TPositionLog::WallSeconds();
    player.Resume();
    const int64_t played = stretch.End - stretch.From;
    APlayback.Ended =
        Waited([&] { return log.Has(psEnd); }, static_cast<int>(played / 1000) * 3 + 5000);
    // One end, and nothing reported after it.
    RunCallsFor(500);
    const TStarvation starvation = watch.Stop();
    const std::vector<std::pair<double, double>> all = log.TimedPositions();
    const std::vector<std::pair<double, double>> timed(all.begin() + static_cast<long>(before),
                                                       all.end());
    if (!APlayback.Ended)
        return {::testing::AssertionFailure()
                    << "no end in " << TPositionLog::WallSeconds() - resumed << " s; "
                    << timed.size() << " positions, the last "
                    << (timed.empty() ? -1.0 : timed.back().second),
                starvation};
    if (log.Count(psEnd) != 1)
        return {::testing::AssertionFailure() << log.Count(psEnd) << " ends", starvation};
    return {PlayedAtRealSpeed(timed, resumed, log.EndWall, stretch), starvation};
}

TEST(PlayerRealFiles, PositionsRiseAtRealSpeedToOneEndAndTheStartPlaysAgain)
{
    TPlayerScreen screen;
    ForEachPlayableFile([&](const TRealFacts& AFile, const TFileContent& AContent) {
        // The last run's playback stands at its end.
        std::unique_ptr<TPlayback> playback;
        // A cell known to depart is played once: starved or not, it departs
        // until it is mended.
        const bool departs = KnownDepartureOf(KnownDepartures, AFile.File,
                                              CheckNames[static_cast<int>(TCheck::PlaysToTheEnd)]);
        const TRealTimeOutcome toTheEnd = HoldsInRealTime(
            [&] {
                playback.reset();
                playback = std::make_unique<TPlayback>();
                return PlayFileToTheEnd(*playback, AFile, AContent, screen);
            },
            departs ? 1 : 5);
        if (toTheEnd.EveryRunStarved && !departs)
            ExpectHeldInRealTime(toTheEnd);
        else
            ExpectCheck(AFile.File, TCheck::PlaysToTheEnd, toTheEnd.Held);
        if (!playback->Ended)
            return;
        try {
            ExpectCheck(AFile.File, TCheck::PlaysAgain,
                        PlaysAgainFromTheStart(playback->Player, playback->Log, AContent,
                                               playback->SoundFile));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
}

}  // namespace
