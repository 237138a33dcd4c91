// A real phone file whose display matrix mirrors its pictures and turns them
// a quarter: its stored pictures are those of a plain file beside it, so the
// converted pictures must be the plain file's, mirrored and turned as the
// matrix says (here: across the diagonal from the top left corner).

#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/WrittenVideo.h"
#include "tests/fixtures/PictureThumbnail.h"
#include "tests/fixtures/RealMedia.h"

namespace {

using thumbnail::TThumbnail;

// The luma of a picture averaged over a grid of blocks.
TThumbnail Thumbnail(const TFrameInfo& AInfo)
{
    return thumbnail::Of(AInfo.Width, AInfo.Height, [&AInfo](int x, int y) {
        return AInfo.Picture.data[0][y * AInfo.Picture.linesize[0] + x];
    });
}

// The thumbnail of the tenth picture of a converted file, and its size.
TThumbnail TenthPicture(const std::string& APath, std::pair<int, int>& ASize)
{
    TThumbnail tenth;
    int index = 0;
    const TWrittenVideo video = ReadWrittenVideo(APath, [&](const TFrameInfo& AInfo) {
        if (index++ == 10)
            tenth = Thumbnail(AInfo);
    });
    EXPECT_GT(video.Pictures, 20) << APath;
    EXPECT_FALSE(video.Matrix) << APath;
    ASize = video.Sizes.empty() ? std::pair(0, 0) : *video.Sizes.begin();
    return tenth;
}

using RealFilesUpright = TTestFolder;

}  // namespace

TEST_F(RealFilesUpright, AMirroringMatrixIsAppliedWhole)
{
    const int entry = 100;  // AVI, keeping the picture size
    const std::vector<TEntryJob> jobs = {
        {RealMediaPath("mp4/sample.mp4"), entry, InFolder("plain.avi")},
        {RealMediaPath("mp4/sample_rotate_and_reflect.mp4"), entry, InFolder("reflect.avi")},
    };
    for (const TEntryEnd& end : ConvertThroughEntries(jobs))
        ASSERT_TRUE(end.Finished) << end.Error;
    std::pair<int, int> plainSize, uprightSize;
    const TThumbnail plain = TenthPicture(jobs[0].Output, plainSize);
    const TThumbnail upright = TenthPicture(jobs[1].Output, uprightSize);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(upright.empty());
    EXPECT_EQ(plainSize, std::pair(1080, 720));
    EXPECT_EQ(uprightSize, std::pair(720, 1080));
    EXPECT_TRUE(thumbnail::Transposed(upright, plain));
}
