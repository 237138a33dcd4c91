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
    const QRect& toolbar = request.KeepVisible;
    const int step = CascadeStep * request.Opened;
    // The room of each place PreviewWindowPlace tries, in its order.
    const std::array<QSize, 6> rooms{
        QSize(screen.right() - main.right() - Gap - step, screen.height()),
        QSize(main.left() - Gap - step - screen.left(), screen.height()),
        QSize(screen.width(), screen.bottom() - main.bottom() - Gap - step),
        QSize(screen.width(), main.top() - Gap - step - screen.top()),
        QSize(screen.width() - step, screen.bottom() - toolbar.bottom() - Gap - step),
        QSize(screen.width() - step, toolbar.top() - Gap - step - screen.top()),
    };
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

    const QRect& toolbar = request.KeepVisible;
    const int left = Within(screen.right() + 1 - size.width() - step, size.width(), screen.left(),
                            screen.width());
    const QPoint under(left, toolbar.bottom() + 1 + Gap + step);
    if (screen.contains(QRect(under, size)))
        return under;
    const QPoint over(left, toolbar.top() - Gap - size.height() - step);
    if (screen.contains(QRect(over, size)))
        return over;
    return under;
}
