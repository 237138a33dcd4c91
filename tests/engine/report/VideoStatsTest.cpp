// The statistics file of encoded video frames: its lines, and that it is
// only ever created, never written through an existing name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/report/ProgressReport.h"
#include "platform/Exceptions.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoStats, Lines)
{
    TVideoStatsFrame f;
    f.FrameNumber = 50;
    f.CodedQuality = 236;
    f.EncodedSize = 1000;
    f.SyncOpts = 50;
    f.TimeBaseNum = 1;
    f.TimeBaseDen = 25;
    f.VideoSize = 10240;
    f.PictureType = 'P';
    // The quality appears divided by 118, 236/118 = 2.0. time is SyncOpts times the time base, 50
    // × 1/25 = 2.000 s. br is 1000 bytes × 8 × 25 frames/s = 200.0 kbit/s. s_size is 10240/1024 =
    // 10 kB. avg_br is 10240 × 8 bits over 2 s = 40.96, shown as 41.0.
    EXPECT_EQ(VideoStatsLine(f),
              "frame=    50 q= 2.0 f_size=   1000 s_size=       10kB time= 2.000 "
              "br=   200.0kbits/s avg_br=    41.0kbits/s type= P\n");

    // the first frame: at least 0.01 s; with the quality measured
    f.FrameNumber = 1;
    f.SyncOpts = 0;
    f.VideoSize = 1000;
    f.Psnr = true;
    f.Width = 20;
    f.Height = 20;
    f.ErrorY = 260100;
    f.PictureType = 'I';
    // PSNR is ErrorY over Width × Height × 255², 260100 / (400 × 65025) = 0.01, so −10·log10(0.01)
    // = 20.00. A time of 0 is raised to 0.010 s, so avg_br is 1000 × 8 / 0.01 / 1000 = 800.0
    // kbit/s.
    EXPECT_EQ(VideoStatsLine(f),
              "frame=     1 q= 2.0 PSNR=  20.00 f_size=   1000 s_size=        1kB time= 0.010 "
              "br=   200.0kbits/s avg_br=   800.0kbits/s type= I\n");
}

class VideoStatsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder under $HOME, which TearDown removes with everything in it.
        folder = fs::path(std::getenv("HOME")) / "vstats";
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const fs::path& APath)
    {
        std::ifstream in(APath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
};

TEST_F(VideoStatsFile, CreatedPrivately)
{
    const fs::path name = folder / "vstats_101010.log";
    {
        // Leaving the inner scope destroys the TStatsFile and closes it, so the written text is on
        // disk before Contents reads it.
        TStatsFile file = OpenVideoStatsFile(name.string());
        ASSERT_TRUE(file);
        std::fputs("frame=     1\n", file.get());
    }
    EXPECT_EQ(Contents(name), "frame=     1\n");
    const fs::perms p = fs::status(name).permissions();
    // The file is created with no group or other permission bits.
    EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(VideoStatsFile, ExistingNamesAreRefused)
{
    const fs::path existing = folder / "existing.log";
    const fs::path target = folder / "target.txt";
    const fs::path link = folder / "link.log";
    std::ofstream(existing) << "kept";
    std::ofstream(target) << "kept";
    // link points at an existing file, so opening it as a file would write into target.
    fs::create_symlink(target, link);

    // There are three refusals: a name that already exists, a symbolic link, and a path inside a
    // folder that does not exist. Each must throw the same fopen failure naming the path.
    for (const fs::path& name : {existing, link, folder / "missing" / "vstats.log"}) {
        SCOPED_TRACE(name.string());
        try {
            OpenVideoStatsFile(name.string());
            ADD_FAILURE() << "opened";
        } catch (const FFmpegException& e) {
            EXPECT_EQ(std::string(e.what()), "fopen fail: " + name.string());
        }
    }
    // The unchanged contents show that the refused opens neither truncated the file nor wrote
    // through the link.
    EXPECT_EQ(Contents(existing), "kept");
    EXPECT_EQ(Contents(target), "kept");
}

}  // namespace
