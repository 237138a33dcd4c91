/*
 * Paints the placeholder for an empty file list: a pale vertical gradient, a dashed rounded frame
 * inset by 12% of the shorter side, and a centred row of glyphs. The glyphs are a film frame, a
 * note and a circled plus. Every glyph size is a multiple of one unit, an eighteenth of the
 * shorter side, so the picture scales with the requested size.
 */
#include "app/pictures/EmptyListPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace {

// A film frame with a play mark beside a note, then a plus: files to add.
void Glyphs(QPainter& p, QPointF centre, qreal unit)
{
    QPen pen(QColor(0x8a, 0x9a, 0xb0), unit * 0.35);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    // The film square is 5 units wide with its left edge 7 units left of centre, so it ends 2
    // units left of the note.
    const QRectF film(centre.x() - unit * 7, centre.y() - unit * 2.5, unit * 5, unit * 5);
    p.drawRoundedRect(film, unit * 0.5, unit * 0.5);
    for (int i = 0; i < 4; ++i) {
        const qreal y = film.top() + unit * (0.7 + i * 1.1);
        p.drawPoint(QPointF(film.left() + unit * 0.6, y));
        p.drawPoint(QPointF(film.right() - unit * 0.6, y));
    }
    p.drawPolygon(QPolygonF{film.center() + QPointF(-unit * 0.8, -unit * 1.2),
                            film.center() + QPointF(unit * 1.2, 0),
                            film.center() + QPointF(-unit * 0.8, unit * 1.2)});

    const QPointF note(centre.x(), centre.y());
    p.drawEllipse(QRectF(note.x() - unit * 1.2, note.y() + unit * 1.0, unit * 1.6, unit * 1.2));
    p.drawLine(note + QPointF(unit * 0.4, unit * 1.6), note + QPointF(unit * 0.4, -unit * 2.5));
    p.drawLine(note + QPointF(unit * 0.4, -unit * 2.5), note + QPointF(unit * 1.8, -unit * 1.6));

    // The plus circle sits 5 units right of centre, with a radius of 2.2 units.
    const QPointF plus(centre.x() + unit * 5, centre.y());
    p.drawEllipse(plus, unit * 2.2, unit * 2.2);
    p.drawLine(plus + QPointF(-unit * 1.1, 0), plus + QPointF(unit * 1.1, 0));
    p.drawLine(plus + QPointF(0, -unit * 1.1), plus + QPointF(0, unit * 1.1));
}

}  // namespace

QPixmap DrawEmptyListPicture(QSize size)
{
    // Not filled transparent, because the gradient below covers every pixel.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(0xf6, 0xf8, 0xfb));
    ground.setColorAt(1, QColor(0xe2, 0xe8, 0xf0));
    p.fillRect(QRect(QPoint(0, 0), size), ground);

    const qreal margin = std::min(size.width(), size.height()) * 0.12;
    QPen dashes(QColor(0xa8, 0xb4, 0xc4), 2, Qt::DashLine);
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin),
                      12, 12);

    // At 360x180 the unit is 10 px, so the glyph row runs from 70 px left of centre to 72 px right
    // of it.
    const qreal unit = std::min(size.width(), size.height()) / 18.0;
    Glyphs(p, QPointF(size.width() / 2.0, size.height() / 2.0), unit);
    return pixmap;
}
