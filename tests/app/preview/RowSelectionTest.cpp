// A clip added through the window: its row is selected, which restores the
// row's choices and opens the clip in the panel, paused on its first picture.
// The player opens it off the window's thread: a file whose opening reads
// long (a real head, then random bytes) leaves the window answering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "tests/app/support/EventLoopTurns.h"
#include "tests/app/support/PreviewWindow.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"

namespace {

// The real file AReal, then random bytes up to 80 MiB, under AName in $HOME:
// its demuxer and parsers search the noise for frames while it opens.
QString RandomTailFile(std::string_view AReal, const std::string& AName)
{
    std::ifstream in(RealMediaPath(AReal), std::ios::binary);
    const std::vector<char> head((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const std::string path = std::string(std::getenv("HOME")) + "/" + AName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::mt19937_64 noise(7);
    std::vector<uint64_t> block(1 << 16);
    for (int64_t written = 0; written < (int64_t(80) << 20);
         written += static_cast<int64_t>(block.size() * sizeof(uint64_t))) {
        for (uint64_t& word : block)
            word = noise();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof(uint64_t)));
    }
    EXPECT_TRUE(out.good()) << path;
    return QString::fromStdString(path);
}

using PreviewRowSelection = PreviewTest;

TEST_F(PreviewRowSelection, AnAddedClipIsSelectedAndShownPausedOnItsFirstPicture)
{
    const QString clip = QString::fromStdString(ClipPath("mpeg4_mp2.avi"));
    // A row of the FLAC entry: the restore sets the category, which picks
    // the category's first entry, then the row's own entry again.
    form.bsSkinOfficeComboBox1->SetItemIndex(10);
    w.Scripted().AnswerOpenFile({true, {clip}});
    form.btnAddClick();
    ASSERT_EQ(form.lvFiles->Items().Count(), 1) << form.mmoLog->Text().toStdString();
    EXPECT_EQ(form.lvFiles->ItemIndex(), 0);
    EXPECT_EQ(form.FormatPosition(), (TFormatPosition{0, 10}));
    EXPECT_EQ(form.T_Movie_PLayer_FileName, clip);
    ASSERT_TRUE(w.WaitForPlayer());
    EXPECT_TRUE(form.Panel6->SdlActive());

    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
    // As for any paused open, the first picture, held.
    int64_t pts = -1;
    EXPECT_EQ(w.ShownFrame(pts), 0);
    EXPECT_EQ(pts, 0);
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() == 0; }));
    EXPECT_TRUE(form.FFPlayer.Paused());
    EXPECT_EQ(form.bsSkinSlider1->Value(), 0);
}

TEST_F(PreviewRowSelection, AFileThatOpensLongOpensWhileTheWindowAnswers)
{
    // The libraries are loaded by a first add.
    w.Scripted().AnswerOpenFile({true, {QString::fromStdString(ClipPath("mpeg4_mp2.avi"))}});
    form.btnAddClick();
    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
    for (const char* real : {"mkv/sample.mkv", "mp3/bear-vbr-xing-header.mp3"}) {
        SCOPED_TRACE(real);
        const QString file = RandomTailFile(real, "noise" + std::string(std::strrchr(real, '.')));
        ExpectHoldsInRealTime([&] {
            const int rows = form.lvFiles->Items().Count();
            w.Scripted().AnswerOpenFile({true, {file}});
            return AnswersWithin(
                0.1, "the add", [&] { form.btnAddClick(); },
                [&] { return form.lvFiles->Items().Count() > rows && form.PreviewIdle(); });
        });
        EXPECT_EQ(form.lvFiles->ItemIndex(), form.lvFiles->Items().Count() - 1);
        EXPECT_EQ(form.T_Movie_PLayer_FileName, file);
        EXPECT_TRUE(form.Panel6->SdlActive()) << form.mmoLog->Text().toStdString();
    }
}

}  // namespace
