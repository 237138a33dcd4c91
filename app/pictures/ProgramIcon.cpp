/*
 * Paints the program emblem: a blue gradient rounded square, two white arcs with arrow heads that
 * together form a circle, and a yellow play triangle in the middle. DrawProgramEmblem draws on a
 * 64-unit grid scaled to the requested size, and ProgramIcon gathers it at seven pixel sizes into
 * one QIcon.
 */
#include "app/pictures/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Drawn on a 64 x 64 grid.
constexpr qreal Grid = 64;

// One half of the conversion circle: an arc with its arrow head.
void ArcArrow(QPainter& p, qreal startAngle)
{
    const QRectF circle(14, 14, 36, 36);
    QPainterPath arc;
    // Each arc covers 140 degrees, so two halves started 180 degrees apart (20 and 200) leave two
    // 40-degree gaps for the heads.
    arc.arcMoveTo(circle, startAngle);
    arc.arcTo(circle, startAngle, 140);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    const QPointF tip = arc.currentPosition();
    // The head triangle points along +x. It is rotated by the negated path angle because path
    // angles run counter-clockwise while y points down, and save/restore keeps the transform away
    // from the next arc.
    const qreal angle = arc.angleAtPercent(1);
    QPainterPath head;
    head.moveTo(0, 0);
    head.lineTo(-7, -5);
    head.lineTo(-7, 5);
    head.closeSubpath();
    p.save();
    p.translate(tip);
    p.rotate(-angle);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPath(head);
    p.restore();
}

}  // namespace

QPixmap DrawProgramEmblem(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / Grid, size / Grid);

    QLinearGradient face(0, 0, Grid, Grid);
    face.setColorAt(0, QColor(0x3a, 0x9b, 0xe8));
    face.setColorAt(1, QColor(0x1b, 0x4f, 0x9c));
    p.setPen(QPen(QColor(0x12, 0x38, 0x70), 1.5));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(2, 2, Grid - 4, Grid - 4), 13, 13);

    QPen stroke(Qt::white, 4.5);
    stroke.setCapStyle(Qt::RoundCap);
    p.setPen(stroke);
    ArcArrow(p, 20);
    ArcArrow(p, 200);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x3a));
    p.drawPolygon(QPolygonF{QPointF(27, 22), QPointF(43, 32), QPointF(27, 42)});
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawProgramEmblem(size));
    return icon;
}
