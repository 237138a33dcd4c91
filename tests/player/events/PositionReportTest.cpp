// The position check: which positions are reported, the clamped end, the
// end of the file raised once, and what the play-time limit asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

#include "player/events/PositionReport.h"

namespace {

// Builds the input for a check of a video clock given in seconds; with both play-time fields set
// to AV_NOPTS_VALUE no limit applies, and every field not set here keeps its default.
TPositionInput VideoAt(double clock, int64_t duration = -1)
{
    TPositionInput in;
    in.HasVideo = true;
    in.Clock = clock;
    in.Duration = duration;
    in.PlayTime = AV_NOPTS_VALUE;
    in.PlayStart = AV_NOPTS_VALUE;
    return in;
}

// Current is the clock in microseconds. A report needs a change from the last reported position of
// more than 10,000 µs, except for the first check and the exact end.
TEST(PositionReport, ReportsOnlyChangesAboveTheThresholdAndTheExactEndOnce)
{
    struct Step {
        double clock;
        int64_t current;
        bool report;
        int64_t position;
    };
    struct Case {
        const char* name;
        int64_t duration;
        std::vector<Step> steps;
    };
    // In the end case the 60.004 s clock is clamped to 60,000,000, only 5,000 µs after the 59.995
    // s report, and is still reported; later checks at the clamped end report nothing.
    const Case cases[] = {
        {"the first check always reports", -1, {{0.0, 0, true, 0}, {0.000001, 1, false, 1}}},
        {"10,000 is not reported, 10,001 is",
         -1,
         {{1.0, 1000000, true, 1000000},
          {1.01, 1010000, false, 1010000},
          {1.010001, 1010001, true, 1010001}}},
        {"backwards counts the same",
         -1,
         {{5.0, 5000000, true, 5000000}, {4.989999, 4989999, true, 4989999}}},
        {"the end is clamped and reported once, right after a near report",
         60000000,
         {{59.995, 59995000, true, 59995000},
          {60.004, 60000000, true, 60000000},
          {60.030, 60000000, false, 60000000},
          {61.0, 60000000, false, 60000000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // last holds the last reported position; starting at AV_NOPTS_VALUE makes the first check
        // report whatever the clock reads.
        std::atomic<int64_t> last{AV_NOPTS_VALUE};
        // eventEOF holds the stretch whose end was last raised; -1 lies below every serial used
        // here, so serial 0 can raise the end.
        std::atomic<int32_t> eventEOF{-1};
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.clock);
            const TPositionOutcome out =
                CheckPosition(VideoAt(s.clock, c.duration), last, eventEOF);
            ASSERT_TRUE(out.Checked);
            EXPECT_EQ(out.Current, s.current);
            EXPECT_EQ(out.Report, s.report);
            EXPECT_EQ(out.Position, s.position);
            if (s.report) {
                // A report stores its position in last, which is what the next step is measured
                // against.
                EXPECT_EQ(last.load(), s.position);
            }
        }
    }
}

// A late picture inside the rising stretch of the last report may move the clock back without a
// report, while a stale clock never reports; Current is still worked out in both cases.
TEST(PositionReport, ARisingClockIsNotReportedBackNorAStaleOneAtAll)
{
    struct Step {
        double clock;
        bool rising;  // in the stretch of the last report
        bool stale;   // the place before a seek
        bool report;
    };
    // 5.02 is reported because it is 20,000 µs above the 5.0 report. 3.0 is a new stretch and
    // reports although it goes backwards; 2.95 then falls within that stretch and is held back.
    const Step steps[] = {
        {5.0, false, false, true},
        // A picture shown late takes the clock back.
        {4.98, true, false, false},
        {5.02, true, false, true},
        // A seek back: the clock reads the old place until a picture of the
        // new one is drawn, then the new stretch reports.
        {5.06, false, true, false},
        {3.0, false, false, true},
        {2.95, true, false, false},
    };
    std::atomic<int64_t> last{AV_NOPTS_VALUE};
    std::atomic<int32_t> eventEOF{-1};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clock);
        TPositionInput in = VideoAt(s.clock);
        in.Rising = s.rising;
        in.Stale = s.stale;
        const TPositionOutcome out = CheckPosition(in, last, eventEOF);
        EXPECT_EQ(out.Report, s.report);
        EXPECT_EQ(out.Current, std::llrint(s.clock * 1000000));
    }
}

// With StartTime at 1,000,000, a clock of 3.0 s reads 2,000,000.
TEST(PositionReport, StartTimeIsSubtractedAndAudioThatEndsEarlyJumpsToTheEnd)
{
    std::atomic<int64_t> last{AV_NOPTS_VALUE};
    std::atomic<int32_t> eventEOF{-1};
    TPositionInput in = VideoAt(3.0);
    in.StartTime = 1000000;
    EXPECT_EQ(CheckPosition(in, last, eventEOF).Current, 2000000);

    struct Case {
        double clock;
        int64_t expected;
    };
    // The sound lasts 50 s in a 51 s file. At 49.9 s the clock is shown as it is; once it reaches
    // the sound's own end at 50.0 s, the position jumps to the file's 51,000,000.
    for (const Case& c : {Case{49.9, 49900000}, Case{50.0, 51000000}}) {
        // A fresh last for each case, so each case reports whatever the earlier ones stored.
        std::atomic<int64_t> audioLast{AV_NOPTS_VALUE};
        TPositionInput audio = VideoAt(c.clock, 51000000);
        audio.HasVideo = false;
        audio.HasAudio = true;
        audio.AudioDuration = 50000000;
        const TPositionOutcome out = CheckPosition(audio, audioLast, eventEOF);
        EXPECT_EQ(out.Current, c.expected) << c.clock;
        EXPECT_EQ(out.Position, c.expected) << c.clock;
    }

    // With no video, and no sound set, the check does nothing: Checked comes back false.
    TPositionInput none = VideoAt(1.0);
    none.HasVideo = false;
    EXPECT_FALSE(CheckPosition(none, last, eventEOF).Checked);
}

// Checks in a row share last and eventEOF, so a case shows which check in its sequence raises the
// end.
TEST(PositionReport, TheEndIsRaisedOncePerStretchOfTheInputAndNeverForADevice)
{
    struct Check {
        bool endReached;
        int32_t serial;  // seeks carried out before the check
        bool raised;
    };
    struct Case {
        const char* name;
        bool video, device;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {"video: once", true, false, {{true, 0, true}, {true, 0, false}, {true, 0, false}}},
        {"sound alone: once", false, false, {{true, 0, true}, {true, 0, false}}},
        {"again after a seek",
         true,
         false,
         {{true, 0, true}, {false, 1, false}, {true, 1, true}, {true, 1, false}}},
        {"a late check of an earlier stretch raises nothing",
         false,
         false,
         {{true, 3, true}, {true, 2, false}, {true, 3, false}}},
        {"capture device: never", true, true, {{true, 0, false}, {true, 0, false}}},
        {"not at the end: never", true, false, {{false, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int64_t> last{AV_NOPTS_VALUE};
        std::atomic<int32_t> eventEOF{-1};
        // The clock stands at the 2 s duration, so each check reads the end; only EndReached,
        // EndSerial and the stream and device flags decide RaiseEnd.
        TPositionInput in = VideoAt(2.0, 2000000);
        in.HasVideo = c.video;
        in.HasAudio = !c.video;
        in.IsDevice = c.device;
        for (const Check& check : c.checks) {
            in.EndReached = check.endReached;
            in.EndSerial = check.serial;
            EXPECT_EQ(CheckPosition(in, last, eventEOF).RaiseEnd, check.raised);
        }
    }
}

// Once the end of a serial is raised, Current reads the duration even for a clock short of it
// (1.98 s gives 2,000,000). A higher serial lets the clock run again, still clamped at the
// duration (9.036 s gives 2,000,000).
TEST(PositionReport, TheClockNeverPassesTheDurationAndStandsThereOnceTheEndIsRaised)
{
    struct Check {
        double clock;
        bool endReached;
        int32_t serial;
        int64_t current;
    };
    // A clock short of the duration when the end is raised (the last sound
    // handed to the device) reads the duration too; after a seek it runs
    // again. A clock that runs past the duration before the end (past the
    // last picture, while a subtitle track outlasts the pictures) stands at
    // the duration.
    const Check checks[] = {{1.98, true, 0, 2000000},  {1.5, false, 1, 1500000},
                            {2.5, false, 1, 2000000},  {2.6, true, 1, 2000000},
                            {3.0, true, 1, 2000000},   {1.7, false, 2, 1700000},
                            {9.036, false, 2, 2000000}};
    std::atomic<int64_t> last{AV_NOPTS_VALUE};
    std::atomic<int32_t> eventEOF{-1};
    for (const Check& check : checks) {
        SCOPED_TRACE(check.clock);
        TPositionInput in = VideoAt(check.clock, 2000000);
        in.EndReached = check.endReached;
        in.EndSerial = check.serial;
        EXPECT_EQ(CheckPosition(in, last, eventEOF).Current, check.current);
    }
}

// Two threads check the same end at once, 200 times, to catch a race on the shared last and
// eventEOF.
TEST(PositionReport, TwoThreadsCheckingTheSameEndRaiseAndReportItOnce)
{
    for (int round = 0; round < 200; ++round) {
        // last starts exactly 10,000 µs below the clamped end, a gap that would not be reported on
        // its own; only the exact-end rule reports it.
        std::atomic<int64_t> last{1990000};
        std::atomic<int32_t> eventEOF{-1};
        TPositionInput in = VideoAt(2.004, 2000000);
        in.EndReached = true;
        std::atomic<int> go{0}, ends{0}, reports{0};
        // Each thread counts itself in and spins until both have, so the two checks overlap as
        // closely as they can.
        auto check = [&] {
            go.fetch_add(1);
            while (go.load() < 2) {
            }
            const TPositionOutcome out = CheckPosition(in, last, eventEOF);
            ends += out.RaiseEnd;
            reports += out.Report;
        };
        std::thread a(check), b(check);
        a.join();
        b.join();
        // Exactly one thread may raise the end and exactly one may report it; the atomics alone
        // settle which one does.
        ASSERT_EQ(ends.load(), 1) << round;
        ASSERT_EQ(reports.load(), 1) << round;
    }
}

// The limit is PlayStart plus PlayTime, or PlayTime alone from 0 when no start is set, measured on
// the clamped position; RepeatType picks what to do once the position reaches it.
TEST(PositionReport, PlayTimeLimitStopsOrLoopsByRepeatType)
{
    constexpr int64_t none = AV_NOPTS_VALUE;
    struct Case {
        const char* name;
        int64_t playTime, start;
        TRepeatType repeat;
        double clock;
        TPlayLimitAction action;
    };
    // With start 5 s and play time 10 s the limit is 15 s: 15.0 asks for SeekToStart, 14.99 for
    // nothing. In the last case a clock of 99 s is clamped to the 20 s duration and stays under
    // the 30 s limit.
    const Case cases[] = {
        {"loop to the start position once past start + play time", 10000000, 5000000, rtLoop, 15.0,
         TPlayLimitAction::SeekToStart},
        {"below the limit nothing happens", 10000000, 5000000, rtLoop, 14.99,
         TPlayLimitAction::None},
        {"loop without a start position goes to 0", 10000000, none, rtLoop, 10.0,
         TPlayLimitAction::SeekToZero},
        {"stop", 10000000, none, rtStop, 12.0, TPlayLimitAction::Stop},
        {"no repeat: playback goes on", 10000000, none, rtNone, 12.0, TPlayLimitAction::None},
        {"no play time: the repeat type does nothing, also at the end", none, none, rtLoop, 20.0,
         TPlayLimitAction::None},
        {"the clamped position counts", 30000000, none, rtStop, 99.0, TPlayLimitAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int64_t> last{AV_NOPTS_VALUE};
        std::atomic<int32_t> eventEOF{-1};
        // EndReached is set in every case, so the limit's action is chosen alongside a possible
        // end of the file.
        TPositionInput in = VideoAt(c.clock, 20000000);
        in.EndReached = true;
        in.PlayTime = c.playTime;
        in.PlayStart = c.start;
        in.Repeat = c.repeat;
        const TPositionOutcome out = CheckPosition(in, last, eventEOF);
        EXPECT_EQ(out.Action, c.action);
        // A clock at or past the 20 s duration also raises the end here, because each case starts
        // with a fresh eventEOF.
        if (c.clock >= 20.0) {
            EXPECT_TRUE(out.RaiseEnd);
        }
    }
}

}  // namespace
