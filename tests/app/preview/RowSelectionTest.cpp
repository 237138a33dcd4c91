// A clip added through the window: its row is selected, which restores the
// row's choices and opens the clip in the panel, paused on its first picture.
#include <gtest/gtest.h>

#include "tests/app/support/PreviewWindow.h"
#include "tests/fixtures/Clips.h"

namespace {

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

}  // namespace
