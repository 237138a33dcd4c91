#pragma once
// The picture of the About box, drawn here.

#include <QPixmap>
#include <QSize>

QPixmap DrawAboutPicture(QSize size);
