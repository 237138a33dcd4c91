// Which time stamp a decoded picture gets, how faults are counted, and which
// decoded pictures decimation passes on.
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

#include "player/video/VideoDecoder.h"

namespace {

constexpr int64_t NoPts = AV_NOPTS_VALUE;

TEST(VideoTimeStamp, ChoiceFollowsTheReorderSettingAndTheFaultCounts)
{
    struct TCase {
        int32_t reorder;
        int64_t reordered, dts, faultyPts, faultyDts;
        int64_t expected;
    };
    const TCase cases[] = {
        // 1: the decoder's reordered stamp whenever it has one.
        {1, 40, 30, 5, 0, 40},
        {1, NoPts, 30, 0, 0, 30},
        {1, NoPts, NoPts, 0, 0, NoPts},
        // 0: the packet's decoding stamp, the reordered one only without it.
        {0, 40, 30, 0, 5, 30},
        {0, 40, NoPts, 0, 0, 40},
        {0, NoPts, NoPts, 0, 0, NoPts},
        // Any other value: the stamp with fewer faults; a tie keeps the
        // decoding stamp.
        {-1, 40, 30, 0, 0, 30},
        {-1, 40, 30, 1, 2, 40},
        {-1, 40, 30, 2, 1, 30},
        {-1, 40, NoPts, 3, 0, 40},
        {-1, NoPts, 30, 0, 3, 30},
        {2, 40, 30, 0, 1, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reorder " << c.reorder << " reordered " << c.reordered << " dts " << c.dts
                     << " faults " << c.faultyPts << "/" << c.faultyDts);
        EXPECT_EQ(ChooseVideoTimeStamp(c.reorder, c.reordered, c.dts, c.faultyPts, c.faultyDts),
                  c.expected);
    }
}

TEST(VideoTimeStamp, StampsThatDoNotIncreaseAreCountedAndUnsetOnesPassedOver)
{
    int64_t last = INT64_MIN;
    int64_t faults = 0;
    // The lowest value after a flush never counts the first stamp.
    for (int64_t stamp :
         {INT64_MIN + 1, int64_t{1}, int64_t{1}, NoPts, int64_t{3}, int64_t{2}, int64_t{4}})
        CountTimeStampFault(stamp, last, faults);
    EXPECT_EQ(faults, 2);
    EXPECT_EQ(last, 4);
}

TEST(VideoTimeStamp, DecimationPassesAboutOnePictureInSkipFrames)
{
    struct TCase {
        float skipFrames;
        std::vector<bool> passed;
        float indexAfter;
    };
    const TCase cases[] = {
        // Counter 1, 2, 3 -> 0.5, 1.5, 2.5 -> 0: the third and fifth pass.
        {2.5f, {false, false, true, false, true}, 0.0f},
        {2.0f, {false, true, false, true, false}, 1.0f},
        // At or below 1 every picture passes.
        {1.0f, {true, true, true, true, true}, 0.0f},
        {0.95f, {true, true, true, true, true}, 0.0f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.skipFrames);
        float index = 0.0f;
        std::vector<bool> passed;
        for (size_t i = 0; i < c.passed.size(); ++i)
            passed.push_back(PassDecodedPicture(index, c.skipFrames));
        EXPECT_EQ(passed, c.passed);
        EXPECT_FLOAT_EQ(index, c.indexAfter);
    }
}

}  // namespace
