#pragma once
// Button pictures from the desktop's icon theme (freedesktop icon names). The
// disabled picture is the theme icon in Qt's disabled mode.

#include <QPixmap>
#include <QString>

class TbsSkinButton;

struct TThemePictures {
    QPixmap Enabled;
    QPixmap Disabled;
};

// Both pictures of a theme icon at size x size pixels; null pixmaps when no
// installed theme has the icon.
TThemePictures ThemePictures(const QString& iconName, int size);
// Gives the button both pictures of the icon.
void SetThemePictures(TbsSkinButton* button, const QString& iconName, int size);
