/*
 * Paints the twelve category badges into pixmaps. DrawCategoryIcons walks the Badges table in
 * category order. For each entry, DrawBadge paints a gradient rounded square in the entry's
 * colour, sets a white round-capped pen with no brush, and calls the entry's glyph function.
 * Because DrawBadge scales the painter first, glyphs draw in 32-unit grid coordinates, so one set
 * of numbers serves every pixel size. Glyphs that fill shapes set the white brush themselves, and
 * the text glyphs draw through Text in a bold font.
 */
#include "app/pictures/CategoryIcons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>

namespace {

// Every glyph is drawn in white on a 32 x 32 grid over a coloured badge.
constexpr qreal Grid = 32;

// The font's pixel size is in grid units and scales with the painter: size 14 on a 64-pixel icon
// draws about 28 pixels high. The text is centred in the grid, less a 1-unit margin.
void Text(QPainter& p, const char* text, qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize));
    p.setFont(font);
    p.drawText(QRectF(1, 1, 30, 30), Qt::AlignCenter, QString::fromLatin1(text));
}

// A right-pointing play mark: the apex at top, the tip 0.85 height across and half down, the base
// at top plus height; height 8 at (13.5, 12) reaches x 20.3.
void Triangle(QPainter& p, QPointF top, qreal height)
{
    p.drawPolygon(
        QPolygonF{top, top + QPointF(height * 0.85, height / 2), top + QPointF(0, height)});
}

void Film(QPainter& p)
{
    // The frame outline is drawn while the brush is still empty; the perforations are filled
    // squares on both sides, four rows 4 units apart.
    p.drawRect(QRectF(6, 7, 20, 18));
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(7.5, 9 + i * 4, 2, 2), Qt::white);
        p.fillRect(QRectF(22.5, 9 + i * 4, 2, 2), Qt::white);
    }
    // Only the play mark is filled.
    p.setBrush(Qt::white);
    Triangle(p, QPointF(13.5, 12), 8);
}

void Note(QPainter& p)
{
    p.setBrush(Qt::white);
    // The brush is set first, so the note heads are filled; the stems and the beam are lines.
    p.drawEllipse(QRectF(7, 20, 7, 5.5));
    p.drawEllipse(QRectF(18, 17, 7, 5.5));
    p.drawLine(QPointF(13.5, 22.5), QPointF(13.5, 8));
    p.drawLine(QPointF(24.5, 19.5), QPointF(24.5, 5));
    p.drawLine(QPointF(13.5, 8), QPointF(24.5, 5));
}

void HighDefinition(QPainter& p)
{
    Text(p, "HD", 14);
}

void PocketPlayer(QPainter& p)
{
    p.drawRoundedRect(QRectF(10, 4, 12, 24), 3, 3);
    p.fillRect(QRectF(12, 6.5, 8, 7), Qt::white);
    p.drawEllipse(QPointF(16, 21), 3.5, 3.5);
}

void Phone(QPainter& p)
{
    p.drawRoundedRect(QRectF(10, 3, 12, 26), 3, 3);
    p.fillRect(QRectF(11.5, 6.5, 9, 16), Qt::white);
    // With the 2-unit round pen, drawPoint gives a round dot.
    p.drawPoint(QPointF(16, 25.5));
}

void Handheld(QPainter& p)
{
    p.drawRoundedRect(QRectF(3, 10, 26, 12), 6, 6);
    p.fillRect(QRectF(10, 12.5, 12, 7), Qt::white);
    p.drawPoint(QPointF(6.5, 16));
    p.drawPoint(QPointF(25.5, 16));
}

void ThirdGeneration(QPainter& p)
{
    Text(p, "3GP", 10);
}

void Monitor(QPainter& p)
{
    p.drawRoundedRect(QRectF(5, 6, 22, 15), 2, 2);
    p.drawLine(QPointF(16, 21), QPointF(16, 25));
    p.drawLine(QPointF(11, 25.5), QPointF(21, 25.5));
    p.setBrush(Qt::white);
    Triangle(p, QPointF(14, 10), 7);
}

void GamePad(QPainter& p)
{
    QPainterPath pad;
    pad.addRoundedRect(QRectF(4, 10, 24, 13), 6.5, 6.5);
    p.drawPath(pad);
    p.drawLine(QPointF(8, 16.5), QPointF(13, 16.5));
    p.drawLine(QPointF(10.5, 14), QPointF(10.5, 19));
    p.setBrush(Qt::white);
    // Two filled dots to the right of the cross.
    p.drawEllipse(QPointF(20, 15), 1.3, 1.3);
    p.drawEllipse(QPointF(23, 18), 1.3, 1.3);
}

void MediaPlayer(QPainter& p)
{
    p.drawRoundedRect(QRectF(4, 7, 24, 18), 3, 3);
    p.fillRect(QRectF(7, 10, 13, 12), Qt::white);
    p.drawEllipse(QPointF(24, 13), 1.5, 1.5);
    p.drawEllipse(QPointF(24, 19), 1.5, 1.5);
}

void Mpeg4(QPainter& p)
{
    Text(p, "MP4", 10);
}

void Bolt(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{QPointF(18, 3), QPointF(8, 18), QPointF(15, 18), QPointF(13, 29),
                            QPointF(24, 13), QPointF(17, 13)});
}

// One table entry: the badge colour and the function that paints its white glyph.
struct TBadge {
    QColor Colour;
    void (*Glyph)(QPainter&);
};

// By category number.
const std::array<TBadge, CategoryIconCount> Badges{{
    {QColor(0x2f, 0x6f, 0xc0), Film},
    {QColor(0xd0, 0x6a, 0x1c), Note},
    {QColor(0x1f, 0x8a, 0x70), HighDefinition},
    {QColor(0x70, 0x78, 0x84), PocketPlayer},
    {QColor(0x3a, 0x3f, 0x4a), Phone},
    {QColor(0x27, 0x4d, 0x9a), Handheld},
    {QColor(0x8a, 0x3f, 0xa8), ThirdGeneration},
    {QColor(0x5f, 0x6b, 0x78), Monitor},
    {QColor(0x3c, 0x8c, 0x2a), GamePad},
    {QColor(0xb0, 0x35, 0x45), MediaPlayer},
    {QColor(0x0f, 0x7f, 0xa8), Mpeg4},
    {QColor(0xc8, 0x30, 0x20), Bolt},
}};

QPixmap DrawBadge(const TBadge& badge, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling first puts every later coordinate in grid units: size 16 gives a factor of 0.5 and
    // size 64 a factor of 2.
    p.scale(size / Grid, size / Grid);

    QLinearGradient face(0, 0, 0, Grid);
    // The gradient runs from a lighter top to a darker bottom of the same colour, and the border
    // is darker still.
    face.setColorAt(0, badge.Colour.lighter(135));
    face.setColorAt(1, badge.Colour.darker(115));
    p.setPen(QPen(badge.Colour.darker(140), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, Grid - 1, Grid - 1), 6, 6);

    QPen glyph(Qt::white, 2);
    glyph.setCapStyle(Qt::RoundCap);
    glyph.setJoinStyle(Qt::RoundJoin);
    p.setPen(glyph);
    // Glyphs start unfilled; any fill a glyph needs is set inside that glyph.
    p.setBrush(Qt::NoBrush);
    badge.Glyph(p);
    return pixmap;
}

}  // namespace

std::vector<QPixmap> DrawCategoryIcons(int size)
{
    std::vector<QPixmap> icons;
    icons.reserve(Badges.size());
    // The table is in category-number order, so icons[i] belongs to category i.
    for (const TBadge& badge : Badges)
        icons.push_back(DrawBadge(badge, size));
    return icons;
}
