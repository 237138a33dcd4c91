#include "previewer/PreviewPlacement.h"

#include <algorithm>
#include <array>

namespace {
constexpr int Gap = 8;
constexpr int CascadeStep = 24;

// The position moved into the screen along one axis, as far as it can go.
int Within(int position, int length, int screenStart, int screenLength)
{
    return std::max(screenStart, std::min(position, screenStart + screenLength - length));
}

// A place for the window: the room it may take, and whether it lies over
// what it is clear of (the window then stands at the room's foot, else at
// its top; always at its right edge).
struct TClearPlace {
    QRect Room;
    bool AtFoot = false;
};

enum class TSide { Below, Above, Right, Left };

// The places on the screen clear of every rectangle kept in view, in the
// order they are tried: each combination of a side of each rectangle, the
// toolbar's sides in the order below, above, right, left and the others'
// right, below, left, above. Each is made smaller by the steps of the
// windows already open, at its right edge and at the side the window stands.
std::vector<TClearPlace> ClearPlaces(const TPreviewPlaceRequest& request)
{
    constexpr std::array<TSide, 4> toolbarSides{TSide::Below, TSide::Above, TSide::Right,
                                                TSide::Left};
    constexpr std::array<TSide, 4> otherSides{TSide::Right, TSide::Below, TSide::Left,
                                              TSide::Above};
    const std::vector<QRect>& kept = request.KeepVisible;
    const int step = CascadeStep * request.Opened;
    std::vector<TClearPlace> places;
    size_t combinations = 1;
    for (size_t i = 0; i < kept.size(); ++i)
        combinations *= 4;
    for (size_t n = 0; n < combinations; ++n) {
        int left = request.Screen.left(), top = request.Screen.top();
        int right = request.Screen.right(), bottom = request.Screen.bottom();
        bool below = false, above = false;
        // The first rectangle's side changes slowest: its order comes first.
        size_t digits = n;
        std::vector<TSide> sides(kept.size());
        for (size_t i = kept.size(); i-- > 0;) {
            sides[i] = (i == 0 ? toolbarSides : otherSides)[digits % 4];
            digits /= 4;
        }
        for (size_t i = 0; i < kept.size(); ++i) {
            const QRect& r = kept[i];
            switch (sides[i]) {
            case TSide::Below:
                top = std::max(top, r.bottom() + 1 + Gap);
                below = true;
                break;
            case TSide::Above:
                bottom = std::min(bottom, r.top() - 1 - Gap);
                above = true;
                break;
            case TSide::Right:
                left = std::max(left, r.right() + 1 + Gap);
                break;
            case TSide::Left:
                right = std::min(right, r.left() - 1 - Gap);
                break;
            }
        }
        const bool atFoot = above && !below;
        right -= step;
        if (atFoot)
            bottom -= step;
        else
            top += step;
        if (left <= right && top <= bottom)
            places.push_back({QRect(QPoint(left, top), QPoint(right, bottom)), atFoot});
    }
    return places;
}

// Where the window stands in a clear place.
QPoint CornerIn(const TClearPlace& place, QSize size)
{
    const QRect& room = place.Room;
    return {room.right() + 1 - size.width(),
            place.AtFoot ? room.bottom() + 1 - size.height() : room.top()};
}
}  // namespace

QSize FitPicture(QSize picture, QSize room)
{
    if (picture.isEmpty())
        return {1, 1};
    if (picture.width() <= room.width() && picture.height() <= room.height())
        return picture;
    const QSize fitted = picture.scaled(room.expandedTo({1, 1}), Qt::KeepAspectRatio);
    return fitted.expandedTo({1, 1});
}

QSize PreviewWindowSize(const TPreviewPlaceRequest& request, QSize margins)
{
    const QRect& screen = request.Screen;
    const QRect& main = request.MainWindow;
    const int step = CascadeStep * request.Opened;
    // The room of each place PreviewWindowPlace tries, in its order.
    std::vector<QSize> rooms{
        QSize(screen.right() - main.right() - Gap - step, screen.height()),
        QSize(main.left() - Gap - step - screen.left(), screen.height()),
        QSize(screen.width(), screen.bottom() - main.bottom() - Gap - step),
        QSize(screen.width(), main.top() - Gap - step - screen.top()),
    };
    for (const TClearPlace& place : ClearPlaces(request))
        rooms.push_back(place.Room.size());
    const QSize picture = request.Window - margins;
    QSize best;
    for (const QSize& room : rooms) {
        const QSize fitted = FitPicture(picture, room - margins);
        if (fitted == picture)
            return request.Window;
        if (fitted.width() * fitted.height() > best.width() * best.height())
            best = fitted;
    }
    return best + margins;
}

QPoint PreviewWindowPlace(const TPreviewPlaceRequest& request)
{
    const QRect& screen = request.Screen;
    const QRect& main = request.MainWindow;
    const QSize size = request.Window;
    const int step = CascadeStep * request.Opened;
    const int besideTop = Within(main.top() + step, size.height(), screen.top(), screen.height());
    const int besideLeft = Within(main.left() + step, size.width(), screen.left(), screen.width());
    const std::array<QPoint, 4> beside{
        QPoint(main.right() + 1 + Gap + step, besideTop),
        QPoint(main.left() - Gap - size.width() - step, besideTop),
        QPoint(besideLeft, main.bottom() + 1 + Gap + step),
        QPoint(besideLeft, main.top() - Gap - size.height() - step),
    };
    for (const QPoint& corner : beside) {
        const QRect place(corner, size);
        if (screen.contains(place) && !place.intersects(main))
            return corner;
    }

    for (const TClearPlace& place : ClearPlaces(request))
        if (place.Room.width() >= size.width() && place.Room.height() >= size.height())
            return CornerIn(place, size);
    const QRect toolbar = request.KeepVisible.empty() ? main : request.KeepVisible.front();
    return {Within(screen.right() + 1 - size.width() - step, size.width(), screen.left(),
                   screen.width()),
            toolbar.bottom() + 1 + Gap + step};
}
