// A real FLAC file's front cover of 371x320, converted through the video
// entries whose encoders take only even sides (H.264, Xvid, WMV, MOV): the
// cover becomes 370x320 pictures shown in its own shape, and never fails the
// conversion.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/fixtures/RealMedia.h"

namespace {

using RealFilesOddSides = TTestFolder;

}  // namespace

TEST_F(RealFilesOddSides, AnOddSizedCoverConvertsInItsShape)
{
    const int entries[] = {1102, 104, 110, 103};
    std::vector<TEntryJob> jobs;
    for (const int key : entries)
        jobs.push_back({RealMediaPath("flac/bear_with_picture.flac"), key,
                        InFolder(std::to_string(key) + EntryExtension(key))});
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TWrittenVideo video = ReadWrittenVideo(jobs[i].Output);
        EXPECT_GT(video.Pictures, 0);
        EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{{370, 320}}));
        EXPECT_NEAR(video.DisplayAspect, 371.0 / 320, 0.005);
    }
}
