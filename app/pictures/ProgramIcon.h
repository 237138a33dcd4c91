#pragma once
// The program's emblem, drawn here: the window icon of every form and the
// centre of the About picture.

#include <QIcon>
#include <QPixmap>

// The emblem at size x size pixels on a transparent ground.
QPixmap DrawProgramEmblem(int size);
// The emblem at the usual icon sizes.
QIcon ProgramIcon();
