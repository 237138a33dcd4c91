/*
 * Reads the frame number drawn in the clips from a bitmap, a QImage or a grab of the panel's
 * native window. It takes the green byte of each RGB888 pixel as luma and hands that plane to
 * FrameNumberFromLuma. An empty bitmap or a null grab gives -1.
 */
#include "tests/player/support/ScreenPictures.h"

#include <QScreen>

#include <vector>

#include "platform/Numbers.h"
#include "player/display/PictureRect.h"
#include "tests/fixtures/FrameNumberPattern.h"
#include "vcl/controls/BitmapView.h"

int FrameNumberOf(const TBitmap& ABitmap)
{
    return ABitmap.Empty() ? -1 : FrameNumberOf(BitmapImage(ABitmap));
}

int FrameNumberOf(const QImage& AImage)
{
    // The pattern is grey, so green follows luma.
    const QImage image = AImage.convertToFormat(QImage::Format_RGB888);
    // The plane is packed with a stride equal to the width, which is why the width is passed twice
    // below.
    std::vector<uint8_t> luma(static_cast<size_t>(image.width()) * image.height());
    for (int row = 0; row < image.height(); ++row) {
        const uchar* line = image.constScanLine(row);
        for (int x = 0; x < image.width(); ++x)
            luma[static_cast<size_t>(row) * image.width() + x] = line[x * 3 + 1];
    }
    return FrameNumberFromLuma(luma.data(), image.width(), image.width(), image.height());
}

int FrameAt(int64_t APts)
{
    // Frames of a 25 fps clip last 40000 µs, so a pts of 990 000 is 24.75 frames and rounds to
    // frame 25.
    return static_cast<int>(Round(APts / 40000.0));
}

QImage PanelShot(TScreenPanel& APanel)
{
    return APanel.screen()->grabWindow(APanel.WindowHandle()).toImage();
}

int PanelFrame(TScreenPanel& APanel, float AAspect)
{
    const QImage shot = PanelShot(APanel);
    if (shot.isNull())
        return -1;
    // Only the area where a picture of AAspect sits is read, so the bars around it do not reach
    // the pattern reader.
    const TPictureRect r = FitPictureRect(shot.width(), shot.height(), AAspect);
    return FrameNumberOf(shot.copy(r.x, r.y, r.w, r.h));
}
