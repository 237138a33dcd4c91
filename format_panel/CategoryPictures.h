#pragma once
// Pictures of the twelve output categories, drawn by this code, indexed by
// category number (0 "常用视频" to 11 "Flash视频"). Both format panels show
// them beside their category items.

#include <QPixmap>
#include <vector>

inline constexpr int CategoryPictureCount = 12;

// The picture of one category, size × size pixels with a transparent
// surround; a null pixmap for a number outside 0..11.
QPixmap CategoryPicture(int categoryNumber, int size = 32);

// All twelve, by category number: an image list for an office combo box.
std::vector<QPixmap> CategoryPictures(int size = 32);
