/*
 * Draws the About picture: a dark rounded gradient card, the program emblem centred in its upper
 * part, and a row of nine gradient bars below it as a level meter, all sized from the requested
 * size.
 */
#include "app/pictures/AboutPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "app/pictures/ProgramIcon.h"

QPixmap DrawAboutPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Inset by half a pixel so the 1-pixel border falls on whole pixels.
    const QRectF area(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0, QColor(0x24, 0x2c, 0x3a));
    ground.setColorAt(1, QColor(0x10, 0x16, 0x22));
    p.setPen(QPen(QColor(0x4a, 0x58, 0x70), 1));
    p.setBrush(ground);
    p.drawRoundedRect(area, 8, 8);

    // The emblem in the upper part, a level meter under it.
    const int emblem = std::min(size.width(), size.height()) * 3 / 5;
    // The emblem is 3/5 of the shorter side, centred across, a tenth of the height from the top:
    // at 200x150 it is 90 px wide at left 55, top 15.
    const int left = (size.width() - emblem) / 2;
    const int top = size.height() / 10;
    p.drawPixmap(left, top, DrawProgramEmblem(emblem));

    const int bars = 9;
    const qreal meterTop = top + emblem + size.height() / 20.0;
    const qreal meterHeight = size.height() - meterTop - size.height() / 12.0;
    const qreal step = (size.width() * 0.7) / bars;
    const qreal meterLeft = size.width() * 0.15;
    for (int i = 0; i < bars; ++i) {
        // Bar heights follow |sin| between 35% and 100% of the meter height, and they are fixed,
        // so every call draws the same bars.
        const qreal level = 0.35 + 0.65 * std::fabs(std::sin(i * 0.9 + 0.4));
        const qreal height = meterHeight * level;
        QLinearGradient bar(0, meterTop + meterHeight - height, 0, meterTop + meterHeight);
        bar.setColorAt(0, QColor(0xff, 0xc8, 0x3a));
        bar.setColorAt(1, QColor(0x3a, 0x9b, 0xe8));
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        // Each bar fills 70% of its step with 15% gaps on each side; together the bars span the
        // middle 70% of the width, starting at 15%.
        p.drawRoundedRect(QRectF(meterLeft + i * step + step * 0.15,
                                 meterTop + meterHeight - height, step * 0.7, height),
                          1.5, 1.5);
    }
    return pixmap;
}
