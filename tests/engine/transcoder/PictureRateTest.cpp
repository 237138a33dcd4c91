// The rate of a stream's pictures, which an output that keeps the source's
// rate takes: from the stamps of the first pictures where the file states no
// rate of its own, as a rate an encoder takes.

#include <vector>

#include "engine/transcoder/PictureRate.h"
#include "tests/engine/transcoder/FilesTestSupport.h"

namespace {

bool Same(AVRational A, AVRational B)
{
    return A.num == B.num && A.den == B.den;
}

TEST(PictureRate, TheStampsOfThePicturesGiveTheirRate)
{
    const struct {
        const char* Name;
        std::vector<int64_t> Stamps;
        AVRational TimeBase;
        double Rate;  // 0: none
    } cases[] = {
        // Milliseconds of 30 a second, two B-pictures after each P-picture.
        {"reordered", {0, 100, 33, 67, 200, 133, 167, 300, 234, 267, 334}, {1, 1000}, 29.94},
        {"one missing", {0, 40, 80, 160, 200, 240}, {1, 1000}, 25},
        {"stamped twice", {0, 0, 3600, 3600, 7200}, {1, 90000}, 25},
        {"one picture", {5}, {1, 1000}, 0},
        {"none", {}, {1, 1000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const AVRational rate = RateOfStamps(c.Stamps, c.TimeBase);
        if (c.Rate == 0)
            EXPECT_TRUE(Same(rate, {0, 0}));
        else
            EXPECT_NEAR(av_q2d(rate), c.Rate, 0.01);
    }
}

// Stamps on the grid of a header's rate keep it, with pictures left out (a
// capture's empty chunks), or give its n-th part where every step is n
// places; stamps off the grid, or drifting off it, give none.
TEST(PictureRate, StampsOnTheHeadersGridKeepItsRate)
{
    const struct {
        const char* Name;
        std::vector<int64_t> Stamps;
        AVRational TimeBase, Header;
        double Rate;  // 0: none
    } cases[] = {
        {"left out", {0, 11, 17, 24, 31, 37, 43, 49, 56}, {1, 15}, {15, 1}, 15},
        {"every second place", {0, 33, 67, 100, 133, 167, 200}, {1, 1000}, {60, 1}, 30},
        {"every place, in milliseconds", {0, 67, 133, 200, 267, 333}, {1, 1000}, {15, 1}, 15},
        {"off the grid", {0, 2, 3, 5}, {1, 30}, {15, 1}, 0},
        {"two in one place", {0, 10, 20, 70, 80}, {1, 1000}, {15, 1}, 0},
        // 29.97 a second under a header's 31: on the grid at first, then not.
        {"drifting",
         {0, 33, 67, 100, 133, 167, 200, 234, 267, 300, 334, 367, 400, 434, 467, 500},
         {1, 1000},
         {31, 1},
         0},
        {"one picture", {7}, {1, 15}, {15, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const AVRational rate = RateOnGrid(c.Stamps, c.TimeBase, c.Header);
        if (c.Rate == 0)
            EXPECT_TRUE(Same(rate, {0, 0})) << rate.num << "/" << rate.den;
        else
            EXPECT_NEAR(av_q2d(rate), c.Rate, 0.001);
    }
}

TEST(PictureRate, ARateBecomesOneAnEncoderTakes)
{
    const struct {
        AVRational Rate, Tidy;
    } cases[] = {
        {{1192500, 39913}, {30000, 1001}},  // 29.88: a phone's average
        {{2994, 100}, {30000, 1001}},
        {{25, 1}, {25, 1}},
        {{15, 1}, {15, 1}},
        {{7, 1}, {7, 1}},  // no common rate near: as it is
        {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rate.num << "/" << c.Rate.den);
        const AVRational tidy = TidyPictureRate(c.Rate);
        EXPECT_TRUE(Same(tidy, c.Tidy)) << tidy.num << "/" << tidy.den;
    }
    // 31.004 a second, far from any common rate: its numbers fit an encoder.
    const AVRational odd = TidyPictureRate({1350000, 43543});
    EXPECT_LE(odd.num, 65535);
    EXPECT_LE(odd.den, 65535);
    EXPECT_NEAR(av_q2d(odd), 1350000.0 / 43543, 0.001);
}

// A camera's 15 pictures a second, stamped as they came: the library reads
// the time base's thousand, the opening the pictures' own rate.
TEST(PictureRate, AnInputThatStatesNoRateGivesItsPicturesRate)
{
    const struct {
        const char* Clip;
        AVRational Rate;
    } cases[] = {
        {"uneven_stamps.asf", {15, 1}},
        {"mpeg4_mp2.avi", {25, 1}},
        {"ntsc.avi", {30000, 1001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath(c.Clip))) << ffmpeg.LastErrMsg();
        const AVRational rate = ffmpeg.State().Fframe_rate;
        EXPECT_TRUE(Same(rate, c.Rate)) << rate.num << "/" << rate.den;
    }
}

}  // namespace
