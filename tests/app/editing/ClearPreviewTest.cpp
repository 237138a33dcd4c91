// Clearing the list while the preview plays: the player stops, the panel
// goes back to idle and the slider to 0.

#include <gtest/gtest.h>

#include "tests/app/support/PreviewWindow.h"
#include "tests/fixtures/Clips.h"

namespace {

using ClearPreview = PreviewTest;

TEST_F(ClearPreview, ClearWithThePreviewPlayingStopsIt)
{
    w.Scripted().AnswerOpenFile({true, {QString::fromStdString(ClipPath("mpeg4_mp2.avi"))}});
    form.btnAddClick();
    ASSERT_EQ(form.lvFiles->Items().Count(), 1);
    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
    form.bsSkinButton13->Click();
    ASSERT_TRUE(WaitFor([&] { return form.bsSkinSlider1->Value() > 24; }));

    form.bsSkinButton8->Click();

    EXPECT_EQ(form.lvFiles->Items().Count(), 0);
    EXPECT_EQ(form.bsSkinSlider1->Value(), 0);
    // The player stops off the window's thread.
    ASSERT_TRUE(w.WaitForPlayer());
    EXPECT_TRUE(form.FFPlayer.CurrentFrame()->Empty());
    EXPECT_EQ(form.bsSkinSlider1->Value(), 0);
    EXPECT_TRUE(WaitFor([&] { return w.Logged(QStringLiteral("Stop")); }));
    EXPECT_FALSE(form.Panel6->SdlActive());
    // The player reports nothing after its stop: the slider stays at 0.
    EXPECT_EQ(form.bsSkinSlider1->Value(), 0);
}

}  // namespace
