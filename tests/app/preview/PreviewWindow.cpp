/*
 * Runs the preview window under test and reads back what it shows. The constructor points the
 * program folder at a temporary directory and the sound at a disk file, installs the test's system
 * actions, then builds, loads and shows the form. The destructor undoes these steps in reverse
 * order. Preview opens a clip through the form's button. ShownFrame reads the frame number from
 * the player's current picture, and PanelFrame reads it from a screen grab of the panel, so
 * WaitFirstPicture can wait for both to agree. WaitFor pumps Qt events, which is how calls from
 * the player's threads reach the main thread.
 */
#include "tests/app/preview/PreviewWindow.h"

#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "player/display/PictureRect.h"
#include "tests/fixtures/Clips.h"
#include "vcl/BitmapView.h"

TPreviewPanelWindow::TPreviewPanelWindow()
{
    // The folder, the sound file and the system actions are set before the form exists, so they
    // are already in place when it loads.
    SetProgramFolderForTests(FProgramFolder.path().toStdString());
    SoundFile("sound.raw");
    SetSystemActions(&FActions);
    FForm = std::make_unique<TForm1>();
    FForm->Loaded();
    FForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
}

TPreviewPanelWindow::~TPreviewPanelWindow()
{
    // The form goes before the system actions are cleared, because it was built with them
    // installed.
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

bool TPreviewPanelWindow::WaitFirstPicture()
{
    // Shown means drawn into the panel: the player counts its clocks from
    // the first drawing.
    int64_t pts = -1;
    // Returns false if the frames never agree before WaitFor's timeout.
    return WaitFor([&] {
        const int frame = ShownFrame(pts);
        return frame >= 0 && pts >= 0 && PanelFrame() == frame;
    });
}

bool TPreviewPanelWindow::Logged(const QString& ALine) const
{
    return LoggedCount(ALine) > 0;
}

int TPreviewPanelWindow::LoggedCount(const QString& ALine) const
{
    // Only whole lines that match exactly are counted; to find text inside a line, use LoggedPart.
    const QStringList lines = FForm->mmoLog->Text().split(QLatin1Char('\n'));
    return static_cast<int>(lines.count(ALine));
}

bool TPreviewPanelWindow::LoggedPart(const QString& APart) const
{
    return FForm->mmoLog->Text().contains(APart);
}

int TPreviewPanelWindow::ShownFrame(int64_t& APTS)
{
    // CurrentFrame also fills APTS. An empty bitmap gives -1, with no decoding.
    const TBitmap& frame = *FForm->FFPlayer.CurrentFrame(APTS);
    return frame.Empty() ? -1 : FrameNumberOf(BitmapImage(frame));
}

QImage TPreviewPanelWindow::PanelShot()
{
    TScreenPanel* panel = FForm->Panel6;
    // Grabs the native window from the screen, so the result is what the X server shows, not what
    // the widget would paint.
    return panel->screen()->grabWindow(panel->WindowHandle()).toImage();
}

int TPreviewPanelWindow::PanelFrame()
{
    const QImage shot = PanelShot();
    const TBitmap& frame = *FForm->FFPlayer.CurrentFrame();
    // Returns -1 when there is no grab or no frame yet.
    if (shot.isNull() || frame.Empty())
        return -1;
    // The picture keeps its shape inside the panel, centred.
    const TPictureRect r = FitPictureRect(shot.width(), shot.height(),
                                          static_cast<float>(frame.Width()) / frame.Height());
    return FrameNumberOf(shot.copy(r.x, r.y, r.w, r.h));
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
    // Overwrites any earlier value, so sound written after this goes to the new file.
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    return path;
}

int FrameNumberOf(const QImage& AImage)
{
    // The pattern is grey, so green follows luma.
    const QImage image = AImage.convertToFormat(QImage::Format_RGB888);
    // One byte per pixel, packed row by row with no padding, so the stride passed on is just the
    // width.
    std::vector<uint8_t> luma(static_cast<size_t>(image.width()) * image.height());
    for (int row = 0; row < image.height(); ++row) {
        const uchar* line = image.constScanLine(row);
        for (int x = 0; x < image.width(); ++x)
            luma[static_cast<size_t>(row) * image.width() + x] = line[x * 3 + 1];
    }
    return FrameNumberFromLuma(luma.data(), image.width(), image.width(), image.height());
}

void DragSliderTo(TForm1& AForm, int AX)
{
    TbsSkinSlider* slider = AForm.bsSkinSlider1;
    const QPoint at(AX, slider->height() / 2);
    // Press and release at the same point: a click at AX, halfway down the slider.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}
