// A real phone file whose display matrix mirrors its pictures and turns them
// a quarter: its stored pictures are those of a plain file beside it, so the
// converted pictures must be the plain file's, mirrored and turned as the
// matrix says (here: across the diagonal from the top left corner).

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/WrittenVideo.h"
#include "tests/fixtures/RealMedia.h"

namespace {

// The luma of a picture averaged over a grid of Side x Side blocks.
constexpr int Side = 16;
using TThumbnail = std::vector<double>;  // row by row

TThumbnail Thumbnail(const TFrameInfo& AInfo)
{
    TThumbnail t(Side * Side, 0);
    std::vector<int> counts(Side * Side, 0);
    for (int y = 0; y < AInfo.Height; ++y)
        for (int x = 0; x < AInfo.Width; ++x) {
            const int cell = y * Side / AInfo.Height * Side + x * Side / AInfo.Width;
            t[cell] += AInfo.Picture.data[0][y * AInfo.Picture.linesize[0] + x];
            ++counts[cell];
        }
    for (int i = 0; i < Side * Side; ++i)
        t[i] /= counts[i];
    return t;
}

// The mean difference between AUpright and APlain carried by AMove, which
// gives the cell of APlain that lands on cell (x, y).
template <class TMove>
double Difference(const TThumbnail& AUpright, const TThumbnail& APlain, TMove AMove)
{
    double sum = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const auto [px, py] = AMove(x, y);
            sum += std::fabs(AUpright[y * Side + x] - APlain[py * Side + px]);
        }
    return sum / (Side * Side);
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

    const double mirrored =
        Difference(upright, plain, [](int x, int y) { return std::pair(y, x); });
    // A quarter turn either way without the mirror.
    const double clockwise =
        Difference(upright, plain, [](int x, int y) { return std::pair(y, Side - 1 - x); });
    const double counterclockwise =
        Difference(upright, plain, [](int x, int y) { return std::pair(Side - 1 - y, x); });
    EXPECT_LT(mirrored, 4);
    EXPECT_GT(clockwise, 4 * mirrored);
    EXPECT_GT(counterclockwise, 4 * mirrored);
}
