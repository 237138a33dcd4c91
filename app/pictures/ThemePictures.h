#pragma once
// Button pictures from the desktop's icon theme (freedesktop icon names). The
// disabled picture is the theme icon in Qt's disabled mode. Pictures that
// follow the skin are the theme's one-colour ("symbolic") forms where it has
// them, which the button draws in the skin's colours.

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
// The one-colour form of a theme icon ("<name>-symbolic"), for both states;
// null pixmaps when no installed theme has one.
TThemePictures SymbolicPictures(const QString& iconName, int size);
// Gives the button both pictures of the icon; with followSkin, the one-colour
// form drawn in the skin's button-text colour where the theme has one.
void SetThemePictures(TbsSkinButton* button, const QString& iconName, int size,
                      bool followSkin = false);
