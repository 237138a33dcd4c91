// Pictures of odd sides through the video entries whose encoders take only
// even sides: a 321x241 video and a single pixel convert at the nearest
// sides the encoder takes, in their own shape.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using OddSidesConvert = TTestFolder;

}  // namespace

TEST_F(OddSidesConvert, OddSidesBecomeOnesTheEncoderTakes)
{
    const struct {
        const char* Clip;
        int Key;
        std::pair<int, int> Size;
        double Aspect;
    } cases[] = {
        {"odd_321x241.avi", 1102, {320, 240}, 321.0 / 241},
        {"odd_321x241.avi", 104, {320, 240}, 321.0 / 241},
        {"odd_321x241.avi", 110, {320, 240}, 321.0 / 241},
        {"one_pixel.avi", 1102, {2, 2}, 1},
        {"one_pixel.avi", 110, {2, 2}, 1},
    };
    std::vector<TEntryJob> jobs;
    for (size_t i = 0; i < std::size(cases); ++i)
        jobs.push_back({ClipPath(cases[i].Clip), cases[i].Key,
                        InFolder(std::to_string(i) + EntryExtension(cases[i].Key))});
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].Clip << " through " << cases[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TWrittenVideo video = ReadWrittenVideo(jobs[i].Output);
        EXPECT_GT(video.Pictures, 0);
        EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{cases[i].Size}));
        EXPECT_NEAR(video.DisplayAspect, cases[i].Aspect, 0.01);
    }
}
