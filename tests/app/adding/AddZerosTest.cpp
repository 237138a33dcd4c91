// Files with a long run of zeros added through the window show their whole
// duration: zeros inside them (an AVI's zeroed JUNK chunk, a hole in the
// middle of an MP3 or an MPEG-TS download) are read past, and a download's
// zeros at its end leave the duration of its head. A PCM file whose silent
// ending is longer than a download's zero tail shows its whole duration and
// size, and an MP3 behind a tag larger than an opening reads is added.

#include "app/rows/RowTexts.h"
#include "tests/app/support/AddFixture.h"
#include "tests/hostile/LargeTag.h"
#include "tests/hostile/SilentEndings.h"
#include "tests/hostile/ZeroRuns.h"

namespace {

class AddZeros : public TAddTest {
protected:
    // The duration column of the row an add of the file makes.
    std::string AddedDuration(const std::string& path)
    {
        const int rows = RowCount();
        AnswerFiles({QString::fromStdString(path)});
        Window->btnAddClick();
        EXPECT_EQ(RowCount(), rows + 1) << path;
        return RowCount() > rows ? SubItem(rows, siDuration).toStdString() : std::string();
    }
};

}  // namespace

TEST_F(AddZeros, FilesWithZerosShowTheirWholeDuration)
{
    constexpr uint32_t Zeros = 64 << 20;
    const std::string avi = RealMediaPath("avi/sample.avi");
    const std::string mp3 = RealMediaPath("mp3/bear-id3.mp3");
    const std::string ts = ClipPath("mpeg2_mp2.ts");
    const std::string aviDuration = AddedDuration(avi);
    const std::string mp3Duration = AddedDuration(mp3);
    const std::string tsDuration = AddedDuration(ts);
    ASSERT_EQ(mp3Duration, "00:00:02");
    for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
        SCOPED_TRACE(ZerosName(how));
        EXPECT_EQ(AddedDuration(AviWithZeroJunk(avi, Zeros, "junk.avi", how).Path), aviDuration);
        // The middle of the MP3's sound: the first half of the file is its
        // tag, with a cover.
        EXPECT_EQ(AddedDuration(ZerosInside(mp3, 0.75, Zeros, "hole.mp3", how).Path), mp3Duration);
        EXPECT_EQ(AddedDuration(ZerosInside(ts, 0.5, Zeros, "hole.ts", how).Path), tsDuration);
    }
    EXPECT_EQ(AddedDuration(ZeroTailed(mp3, int64_t(1) << 30, "gib.mp3", TZeros::Written).Path),
              mp3Duration);
    EXPECT_EQ(AddedDuration(ZeroTailed(mp3, int64_t(64) << 30, "64gib.mp3", TZeros::Sparse).Path),
              mp3Duration);
}

TEST_F(AddZeros, ASilentEndingOfSamplesShowsTheWholeDurationAndSize)
{
    const std::string point = QLocale::system().decimalPoint().toStdString();
    for (const TSilentEnding& ending : SilentEndings) {
        for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
            SCOPED_TRACE(std::string(ending.Name) + ", " + ZerosName(how));
            const TZeroFile file = SilentEndingFile(ending, how);
            const int rows = RowCount();
            EXPECT_EQ(AddedDuration(file.Path), DurationText(ending.Microseconds()));
            if (RowCount() > rows) {
                const auto size = static_cast<int64_t>(std::filesystem::file_size(file.Path));
                EXPECT_EQ(SubItem(rows, siFileSize).toStdString(), SizeText(size, point));
            }
        }
    }
}

TEST_F(AddZeros, AnMp3BehindATagLargerThanAnOpeningReadsIsAdded)
{
    const std::string mp3 = RealMediaPath("mp3/bear-id3.mp3");
    const std::string duration = AddedDuration(mp3);
    ASSERT_EQ(duration, "00:00:02");
    for (const TTagGrowth how : {TTagGrowth::Cover, TTagGrowth::Padding}) {
        SCOPED_TRACE(how == TTagGrowth::Cover ? "cover" : "padding");
        EXPECT_EQ(AddedDuration(LargeTagMp3(mp3, uint32_t(65) << 20, how, "large_tag.mp3").Path),
                  duration);
    }
    EXPECT_TRUE(Dialogs.Messages().empty());
}
