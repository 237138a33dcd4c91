#pragma once
// The category icons of the format panels, drawn here. Index = category
// number (0 "常用视频" ... 11 "Flash视频"); the main window uses 0, 1, 3 and 10,
// the hidden settings form all twelve.

#include <QPixmap>
#include <vector>

inline constexpr int CategoryIconCount = 12;

// All twelve icons at size x size pixels, by category number.
std::vector<QPixmap> DrawCategoryIcons(int size = 32);
