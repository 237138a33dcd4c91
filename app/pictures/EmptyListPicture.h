#pragma once
// The picture that covers the file list while it is empty, drawn here.

#include <QPixmap>
#include <QSize>

QPixmap DrawEmptyListPicture(QSize size);
