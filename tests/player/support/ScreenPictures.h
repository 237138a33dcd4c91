#pragma once
// The frame numbers drawn into the clips' pictures, read from the player's
// CurrentFrame and from what the X server shows in a preview panel; shared
// by the player's tests and the window's.

#include <QImage>

#include <cstdint>

#include "platform/Bitmap.h"
#include "vcl/controls/ScreenPanel.h"

// The frame number in the picture, -1 when none is readable.
int FrameNumberOf(const TBitmap& ABitmap);
int FrameNumberOf(const QImage& AImage);
// The picture at APts (microseconds) of a 25 fps clip.
int FrameAt(int64_t APts);

// What the X server shows in the panel.
QImage PanelShot(TScreenPanel& APanel);
// The frame number shown in the panel, read where the player centres a
// picture of AAspect (width to height); -1 when none is readable.
int PanelFrame(TScreenPanel& APanel, float AAspect);
