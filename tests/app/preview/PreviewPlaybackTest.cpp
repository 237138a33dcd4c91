// The preview panel with a real player on the X server: opening paused on the
// first picture, play, a drag on the slider, the end of the file, stop and
// the stay-on-top style, also with play clicked while the open is under way.
#include <gtest/gtest.h>

#include "app/preview/PreviewPosition.h"
#include "tests/app/support/PreviewWindow.h"

namespace {

using PreviewPlayback = PreviewTest;

TEST_F(PreviewPlayback, OpeningShowsTheFirstPicturePaused)
{
    w.Preview("mpeg4_mp2.avi");
    ASSERT_TRUE(w.WaitForPlayer());
    EXPECT_TRUE(form.Panel6->SdlActive());
    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
    // A paused open shows its first picture and holds it.
    int64_t pts = -1;
    EXPECT_EQ(w.ShownFrame(pts), 0);
    EXPECT_EQ(pts, 0);
    // The X server shows the same picture in the panel, and keeps it.
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() == 0; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(w.PanelFrame(), 0);
    EXPECT_EQ(w.ShownFrame(pts), 0);
    EXPECT_TRUE(form.FFPlayer.Paused());

    EXPECT_TRUE(w.LoggedPart(QStringLiteral(", frame size: 320x240")));
    EXPECT_GT(form.FDuration, 1900000);
    EXPECT_EQ(form.Label2->Caption(), SecondsText(form.FDuration));
    // "0.0" until the first position report.
    EXPECT_LE(form.Label3->Caption().toDouble(), pts / 1000000.0);
    EXPECT_EQ(form.bsSkinSlider1->MaxValue(), 241);
    EXPECT_EQ(form.bsSkinSlider1->Value(), 0);
    EXPECT_EQ(form.bsSkinSlider1->Increment(), 5);
    // One stream of each: listed, nothing to choose.
    EXPECT_EQ(form.cboVideo->Text(), QStringLiteral("Video#0"));
    EXPECT_EQ(form.cboAudio->Text(), QStringLiteral("Audio#1"));
    EXPECT_FALSE(form.cboVideo->isEnabled());
    EXPECT_FALSE(form.cboAudio->isEnabled());
    EXPECT_FALSE(form.cboSubtitle->isEnabled());
}

TEST_F(PreviewPlayback, PlayMovesTheSliderAndTheLabels)
{
    ASSERT_NO_FATAL_FAILURE(OpenPaused());
    form.bsSkinButton13->Click();
    EXPECT_TRUE(WaitFor([&] {
        return form.bsSkinSlider1->Value() > 24 && form.Label3->Caption() != QStringLiteral("0.0");
    }));
    EXPECT_FALSE(form.FFPlayer.Paused());
    EXPECT_TRUE(w.Logged(QStringLiteral("Resume")));
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() > 0; }));
    // The position label follows the slider's position.
    const double seconds = form.Label3->Caption().toDouble();
    EXPECT_GT(seconds, 0.0);

    form.bsSkinButton14->Click();
    EXPECT_TRUE(WaitFor([&] { return w.Logged(QStringLiteral("Pause")); }));
    EXPECT_TRUE(form.FFPlayer.Paused());
}

TEST_F(PreviewPlayback, ADragSeeksAndPlays)
{
    ASSERT_NO_FATAL_FAILURE(OpenPaused());
    DragSliderTo(form, form.bsSkinSlider1->width() * 3 / 4);
    const int value = form.bsSkinSlider1->Value();
    ASSERT_GT(value, 120);
    const int64_t target = SeekTargetOf(form.FDuration, value, form.bsSkinSlider1->MaxValue());
    EXPECT_EQ(form.bsSkinSlider1_down_UP, QStringLiteral("UP"));
    // The seek lands on the key frame at or before the target (one in 12).
    int64_t pts = -1;
    int frame = -1;
    ASSERT_TRUE(WaitFor([&] {
        frame = w.ShownFrame(pts);
        return pts >= target - 12 * 40000;
    })) << pts;
    EXPECT_EQ(frame, FrameAt(pts));
    // Released, the preview plays, also though it was paused before.
    EXPECT_FALSE(form.FFPlayer.Paused());
    EXPECT_TRUE(WaitFor([&] { return form.bsSkinSlider1->Value() >= value - 24; }));
}

TEST_F(PreviewPlayback, AtTheEndTheLogShowsEndAndThePreviewSitsPausedAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(OpenPaused());
    form.bsSkinButton13->Click();
    ASSERT_TRUE(WaitFor([&] { return w.Logged(QStringLiteral("End")); }))
        << form.mmoLog->Text().toStdString();
    // Sought back to 0, then paused ("Pause" after "End"): the pause holds
    // within the pictures queued after the seek, and the panel shows it.
    const auto pausedAfterEnd = [&] {
        const QStringList lines = form.mmoLog->Text().split(QLatin1Char('\n'));
        return lines.mid(lines.lastIndexOf(QStringLiteral("End")))
            .contains(QStringLiteral("Pause"));
    };
    int64_t pts = -1;
    int frame = -1;
    EXPECT_TRUE(WaitFor([&] {
        frame = w.ShownFrame(pts);
        return pausedAfterEnd() && form.FFPlayer.Paused() && frame >= 0 && frame <= 2 &&
               w.PanelFrame() == frame;
    })) << frame
        << "\n"
        << form.mmoLog->Text().toStdString();
    EXPECT_TRUE(form.Panel6->SdlActive());
}

TEST_F(PreviewPlayback, AnAudioOnlyFileListsNoPictureStreams)
{
    w.Preview("pcm16_stereo.wav");
    ASSERT_TRUE(WaitFor([&] { return w.LoggedPart(QStringLiteral("frame size: -1x-1")); }))
        << form.mmoLog->Text().toStdString();
    EXPECT_TRUE(form.Panel6->SdlActive());
    EXPECT_TRUE(form.FFPlayer.CurrentFrame()->Empty());
    EXPECT_EQ(form.cboAudio->Text(), QStringLiteral("Audio#0"));
    EXPECT_FALSE(form.cboVideo->isEnabled());
    EXPECT_FALSE(form.cboSubtitle->isEnabled());
}

TEST_F(PreviewPlayback, StopWithoutARowDoesNothingAndAnEmptyClickStopsToBlack)
{
    ASSERT_NO_FATAL_FAILURE(OpenPaused());
    form.bsSkinButton15->Click();
    EXPECT_TRUE(form.PreviewIdle());
    EXPECT_FALSE(form.FFPlayer.CurrentFrame()->Empty());
    EXPECT_FALSE(w.Logged(QStringLiteral("Stop")));

    form.lvFilesClick(form.lvFiles);
    ASSERT_TRUE(w.WaitForPlayer());
    EXPECT_TRUE(form.FFPlayer.CurrentFrame()->Empty());
    EXPECT_TRUE(WaitFor([&] { return w.Logged(QStringLiteral("Stop")); }));
    EXPECT_FALSE(form.Panel6->SdlActive());
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = w.PanelShot();
        return !shot.isNull() &&
               shot.pixelColor(shot.width() / 2, shot.height() / 2) == Qt::black &&
               shot.pixelColor(shot.width() / 2, 5) == Qt::black;
    }));
}

TEST_F(PreviewPlayback, StayOnTopWhilePlayingKeepsThePanel)
{
    form.chkStayOnTop->SetChecked(true);
    const unsigned long handle = form.Panel6->WindowHandle();
    ASSERT_NO_FATAL_FAILURE(OpenPaused());
    // Opened paused: the player reports its pause once the first pictures are in.
    ASSERT_TRUE(WaitFor([&] { return w.Logged(QStringLiteral("Pause")); }));
    EXPECT_EQ(form.FormStyle(), TFormStyle::fsNormal);
    form.bsSkinButton13->Click();
    EXPECT_TRUE(WaitFor([&] { return form.FormStyle() == TFormStyle::fsStayOnTop; }));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() > 0; }));
    form.bsSkinButton14->Click();
    EXPECT_TRUE(WaitFor([&] { return form.FormStyle() == TFormStyle::fsNormal; }));
    EXPECT_EQ(form.Panel6->WindowHandle(), handle);
    EXPECT_TRUE(form.isVisible());
    // The paused picture is still drawn into the same panel.
    int64_t pts = -1;
    const int shown = w.ShownFrame(pts);
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() == shown; })) << shown;
}

TEST_F(PreviewPlayback, PlayClickedWhileAPausedOpenIsUnderWayStaysOnTop)
{
    form.chkStayOnTop->SetChecked(true);
    w.Preview("mpeg4_mp2.avi");
    // The player mostly takes it as soon as the open returns, before the
    // open's first pictures are in: the open's pause must not follow it.
    form.bsSkinButton13->Click();
    EXPECT_TRUE(WaitFor([&] { return w.PanelFrame() > 12; })) << form.mmoLog->Text().toStdString();
    EXPECT_EQ(form.FormStyle(), TFormStyle::fsStayOnTop) << form.mmoLog->Text().toStdString();
    EXPECT_EQ(form.FFPlayer.PlayState(), psResume);
    EXPECT_FALSE(form.FFPlayer.Paused());
}

}  // namespace
