// Where the seek operations send the demux thread: the position limited to
// the duration and moved by the start time, the direction hint, and the byte
// distance from the bit rate.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}

#include "player/control/SeekTarget.h"

namespace {

// Stands for "no value" in the cases below: an unknown duration or start time.
constexpr int64_t none = AV_NOPTS_VALUE;

TEST(SeekTarget, AbsoluteSeeksAreLimitedToTheDurationAndMovedByTheStartTime)
{
    struct Case {
        const char* name;
        int64_t pts;
        TSeekFlags flags;
        int64_t duration, start;
        int64_t pos, rel;
    };
    // Each row traced: 0 plus a 1 s start is 1000000; 5 s past a 2 s duration is cut to 2000000;
    // -3 s plus a 1 s start is -2000000, with nothing raising it to 0; byte positions ignore both
    // duration and start time.
    const Case cases[] = {
        {"0 with a start time of 1 s", 0, {TSeekFlag::sfAny}, 2000000, 1000000, 1000000, 1},
        {"beyond the duration goes to the duration", 5000000, {}, 2000000, none, 2000000, 0},
        {"without a duration nothing limits it", 5000000, {}, none, none, 5000000, 0},
        {"negative passes on, plus the start time", -3000000, {}, 2000000, 1000000, -2000000, 1},
        {"forward keeps rel 0", 1500000, {TSeekFlag::sfBackward}, 2000000, 500000, 2000000, 0},
        {"bytes pass on as they are", 123456, {TSeekFlag::sfByte}, 100, 1000000, 123456, 0},
        {"a negative byte position too", -7, {TSeekFlag::sfByte}, none, none, -7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSeekTarget t = AbsoluteSeekTarget(c.pts, c.flags, c.duration, c.start);
        EXPECT_EQ(t.Pos, c.pos);
        EXPECT_EQ(t.Rel, c.rel);
    }
}

// A byte seek moves by delta times bitRate/8 bytes from bytePos: 10 s at 1,411,200 bit/s is
// 1,764,000 bytes, so 5000 becomes 1769000.
TEST(SeekTarget, RelativeSeeksMoveFromTheClockOrByBytesAtTheBitRate)
{
    struct Case {
        const char* name;
        double delta;
        TSeekFlags flags;
        double clock;
        int64_t bitRate, bytePos;
        int64_t pos, rel;
    };
    // With no bit rate, the rows expect 180,000 bytes per second.
    const Case cases[] = {
        {"10 s of bytes at 1,411,200 bit/s",
         10.0,
         {TSeekFlag::sfByte},
         0.0,
         1411200,
         5000,
         1769000,
         1764000},
        {"10 s of bytes without a bit rate",
         10.0,
         {TSeekFlag::sfByte},
         0.0,
         0,
         5000,
         1805000,
         1800000},
        {"back by bytes", -1.0, {TSeekFlag::sfByte}, 0.0, 0, 500000, 320000, -180000},
        {"by time from the clock", -1.25, {}, 3.5, 0, 0, 2250000, -1250000},
        {"halves round to even", 5.0, {TSeekFlag::sfByte}, 0.0, 4, 1, 4, 2},
        {"nothing limits the target", -10.0, {TSeekFlag::sfAny}, 1.0, 0, 0, -9000000, -10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSeekTarget t = RelativeSeekTarget(c.delta, c.flags, c.clock, c.bitRate, c.bytePos);
        EXPECT_EQ(t.Pos, c.pos);
        EXPECT_EQ(t.Rel, c.rel);
    }
}

}  // namespace
