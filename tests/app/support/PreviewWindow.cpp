/*
 * Builds a shown main window for preview tests, drives its preview and reads back what the player
 * and the panel show. The constructor points the program folder at a private temporary folder,
 * aims SDL's disk sound at a file in HOME and installs the recorded system actions, all before the
 * form is created, loaded and shown. The destructor undoes these in reverse order. Every wait goes
 * through WaitFor, which keeps Qt's events running until a condition holds or the timeout passes.
 */
#include "tests/app/support/PreviewWindow.h"

#include <QTest>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "tests/fixtures/Clips.h"

TPreviewPanelWindow::TPreviewPanelWindow()
{
    SetProgramFolderForTests(FProgramFolder.path().toStdString());
    // Done before the form exists, so any sound device the player opens later already finds the
    // variable set.
    SoundFile("sound.raw");
    SetSystemActions(&FActions);
    FForm = std::make_unique<TForm1>();
    FForm->Loaded();
    FForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
}

TPreviewPanelWindow::~TPreviewPanelWindow()
{
    // The form goes first, while the system actions and program folder it was built with are still
    // in place.
    FForm->close();
    FForm.reset();
    SetSystemActions(nullptr);
    SetProgramFolderForTests("");
}

void TPreviewPanelWindow::Preview(const std::string& AClip)
{
    FForm->T_Movie_PLayer_FileName = QString::fromStdString(ClipPath(AClip));
    FForm->Button31Click(FForm.get());
}

bool TPreviewPanelWindow::WaitForPlayer()
{
    return WaitFor([this] { return FForm->PreviewIdle(); });
}

bool TPreviewPanelWindow::WaitFirstPicture()
{
    // Shown means drawn into the panel: the player counts its clocks from
    // the first drawing.
    int64_t pts = -1;
    return WaitFor([&] {
        const int frame = ShownFrame(pts);
        // The player's frame and the frame read off the panel must agree, and the time must be
        // known. A -1 from either side means nothing has been shown or drawn yet, so the wait goes
        // on; for example, player frame 0 at pts 0 with the panel reading 0 ends it.
        return frame >= 0 && pts >= 0 && PanelFrame() == frame;
    });
}

bool TPreviewPanelWindow::Logged(const QString& ALine) const
{
    return LoggedCount(ALine) > 0;
}

int TPreviewPanelWindow::LoggedCount(const QString& ALine) const
{
    // Whole lines are compared, so a line with extra text around ALine does not count; LoggedPart
    // searches for a substring instead.
    const QStringList lines = FForm->mmoLog->Text().split(QLatin1Char('\n'));
    return static_cast<int>(lines.count(ALine));
}

bool TPreviewPanelWindow::LoggedPart(const QString& APart) const
{
    return FForm->mmoLog->Text().contains(APart);
}

int TPreviewPanelWindow::ShownFrame(int64_t& APTS)
{
    return FrameNumberOf(*FForm->FFPlayer.CurrentFrame(APTS));
}

QImage TPreviewPanelWindow::PanelShot()
{
    return ::PanelShot(*FForm->Panel6);
}

int TPreviewPanelWindow::PanelFrame()
{
    const TBitmap& frame = *FForm->FFPlayer.CurrentFrame();
    if (frame.Empty())
        return -1;
    // The picture keeps its shape inside the panel, centred.
    return ::PanelFrame(*FForm->Panel6, static_cast<float>(frame.Width()) / frame.Height());
}

void PreviewTest::OpenPaused(const std::string& AClip)
{
    w.Preview(AClip);
    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
}

bool WaitFor(const std::function<bool()>& ADone, int ATimeoutMs)
{
    // Calls from the player's threads reach the main thread through Qt
    // events (the application's waker), so Qt's wait serves both.
    return QTest::qWaitFor(ADone, ATimeoutMs);
}

std::string SoundFile(const std::string& AName)
{
    const std::string path = std::string(std::getenv("HOME")) + "/" + AName;
    // Overwrites any earlier value, so the last call before the device opens decides where the
    // sound goes.
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    return path;
}

void DragSliderTo(TForm1& AForm, int AX)
{
    TbsSkinSlider* slider = AForm.bsSkinSlider1;
    // Press and release at the same point, halfway down the slider, so it sees a click at AX
    // rather than a movement across it.
    const QPoint at(AX, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}
