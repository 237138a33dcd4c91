/*
 * Draws each output category's picture on demand: a rounded badge in the category's colour with a
 * white glyph on top. Everything is painted on a 32 × 32 grid that the painter scales to the
 * requested pixel size. The Art table pairs each category number with its colour and a glyph
 * function. CategoryPicture draws the shared badge, sets a white pen and brush, then calls that
 * function, and CategoryPictures builds one picture per number in order.
 */
#include "format_panel/CategoryPictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Every glyph is drawn in white on a 32 × 32 grid.
constexpr qreal Grid = 32;

void Caption(QPainter& painter, const QString& text, int pixelSize)
{
    // Bold text is centred in the 28 × 28 square inset by 2 units, so it stays inside the badge's
    // rounded border; the pixel size is in grid units and scales with the picture.
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, text);
}

void PlayTriangle(QPainter& painter, QPointF at, qreal height)
{
    // The triangle points right, its width is 0.85 of its height and its apex sits at half height;
    // for height 8 at (13.5, 12) the corners are (13.5, 12), (20.3, 16) and (13.5, 20). It is
    // filled with whatever brush the caller set.
    const QPolygonF triangle{at, at + QPointF(height * 0.85, height / 2), at + QPointF(0, height)};
    painter.drawPolygon(triangle);
}

void FilmStrip(QPainter& painter)
{
    // The frame is drawn as an outline only; the brush goes back to white before the triangle so
    // that one is filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(7, 6, 18, 20));
    // There are four holes down each side, 4.5 units apart, at y = 8, 12.5, 17 and 21.5.
    for (int i = 0; i < 4; ++i) {
        painter.fillRect(QRectF(8.5, 8 + i * 4.5, 2, 2.5), Qt::white);
        painter.fillRect(QRectF(21.5, 8 + i * 4.5, 2, 2.5), Qt::white);
    }
    painter.setBrush(Qt::white);
    PlayTriangle(painter, QPointF(13.5, 12), 8);
}

void MusicNote(QPainter& painter)
{
    // The note head is filled by the white brush the caller left set, unlike the stem and flag
    // lines.
    painter.drawEllipse(QRectF(8, 19, 8, 6));
    painter.drawLine(QPointF(15.5, 22), QPointF(15.5, 7));
    painter.drawLine(QPointF(15.5, 7), QPointF(23, 11));
}

void PocketPlayer(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(10, 4, 12, 24), 2.5, 2.5);
    painter.fillRect(QRectF(12, 6.5, 8, 7), Qt::white);
    painter.drawEllipse(QPointF(16, 21), 4, 4);
}

void Phone(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(10, 3, 12, 26), 2.5, 2.5);
    painter.fillRect(QRectF(11.5, 6.5, 9, 16), Qt::white);
    painter.drawEllipse(QPointF(16, 25.5), 1, 1);
}

void Handheld(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3, 10, 26, 12), 6, 6);
    painter.fillRect(QRectF(10, 12.5, 12, 7), Qt::white);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(6.5, 16), 1, 1);
    painter.drawEllipse(QPointF(25.5, 16), 1, 1);
}

void Television(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(5, 6, 22, 15), 2, 2);
    painter.drawLine(QPointF(12, 25), QPointF(20, 25));
    painter.drawLine(QPointF(16, 21), QPointF(16, 25));
    painter.setBrush(Qt::white);
    PlayTriangle(painter, QPointF(14, 10), 7);
}

void CrossedCircle(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(16, 16), 10, 10);
    painter.drawLine(QPointF(11, 11), QPointF(21, 21));
    painter.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void MediaPlayer(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 8, 24, 16), 3, 3);
    painter.drawRect(QRectF(6.5, 10.5, 13, 11));
    painter.setBrush(Qt::white);
    PlayTriangle(painter, QPointF(11, 13), 6);
    painter.drawEllipse(QPointF(24, 13), 1.2, 1.2);
    painter.drawEllipse(QPointF(24, 19), 1.2, 1.2);
}

void Lightning(QPainter& painter)
{
    const QPolygonF bolt{QPointF(18, 3),  QPointF(8, 18),  QPointF(15, 18), QPointF(12, 29),
                         QPointF(24, 13), QPointF(17, 13), QPointF(21, 3)};
    painter.drawPolygon(bolt);
}

struct TCategoryArt {
    QColor Colour;
    void (*Glyph)(QPainter&);
};

// Indexed by category number, so the row order must match the category numbering. Captureless
// lambdas convert to the plain function pointer in Glyph.
const TCategoryArt Art[CategoryPictureCount] = {
    {QColor(0x2f, 0x6f, 0xd0), FilmStrip},                                   // 常用视频
    {QColor(0x2e, 0x9e, 0x4f), MusicNote},                                   // 常用音频
    {QColor(0x7a, 0x3f, 0xc0), [](QPainter& p) { Caption(p, "HD", 15); }},   // HD视频
    {QColor(0x60, 0x6a, 0x78), PocketPlayer},                                // iPod视频
    {QColor(0x2b, 0x2b, 0x2b), Phone},                                       // iPhone视频
    {QColor(0x1f, 0x3d, 0x7a), Handheld},                                    // PSP视频
    {QColor(0xe0, 0x7b, 0x1a), [](QPainter& p) { Caption(p, "3G", 15); }},   // 3GP视频
    {QColor(0x8c, 0x96, 0xa3), Television},                                  // APPLE视频
    {QColor(0x10, 0x7c, 0x10), CrossedCircle},                               // XboX视频
    {QColor(0x13, 0x8a, 0x8a), MediaPlayer},                                 // PMP视频
    {QColor(0xc0, 0x39, 0x2b), [](QPainter& p) { Caption(p, "MP4", 11); }},  // MP4视频
    {QColor(0xb3, 0x26, 0x1e), Lightning},                                   // Flash视频
};

}  // namespace

QPixmap CategoryPicture(int categoryNumber, int size)
{
    // An out-of-range number or a size of 0 or less gives a null pixmap instead of an image.
    if (categoryNumber < 0 || categoryNumber >= CategoryPictureCount || size <= 0)
        return {};
    const TCategoryArt& art = Art[categoryNumber];
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent so the corners outside the rounded badge stay clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit grid onto size pixels; at size 64 the factor is 2, so a 1-unit pen draws 2
    // pixels wide.
    painter.scale(size / Grid, size / Grid);

    // A rounded badge in the category's colour, lit from above.
    QLinearGradient light(0, 1, 0, 31);
    // The gradient runs from the badge's top edge (y 1) to its bottom (y 31), lighter above and
    // darker below.
    light.setColorAt(0, art.Colour.lighter(135));
    light.setColorAt(1, art.Colour.darker(120));
    painter.setPen(QPen(art.Colour.darker(150), 1));
    painter.setBrush(light);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    // This is the pen and brush the glyph functions expect: white, 1.8 units wide, with round caps
    // and joins.
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    art.Glyph(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

std::vector<QPixmap> CategoryPictures(int size)
{
    std::vector<QPixmap> pictures;
    // An entry is produced for every number even when size is invalid; each one is then a null
    // pixmap.
    pictures.reserve(CategoryPictureCount);
    for (int number = 0; number < CategoryPictureCount; ++number)
        pictures.push_back(CategoryPicture(number, size));
    return pictures;
}
