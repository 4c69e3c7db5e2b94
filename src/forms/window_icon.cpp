/*
 * Paints a rounded sheet with three lines on a transparent ground, as shapes scaled to the size
 * asked for.
 */
#include "forms/window_icon.h"

#include <QPainter>

namespace quorlan {

QPixmap DrawWindowIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Designed on a 16-unit grid.
    painter.scale(size / 16.0, size / 16.0);
    const QColor ink(40, 60, 90);
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(QColor(183, 202, 223));
    // The half-unit edges centre the 1-unit pen on whole grid cells: the left border covers 1 to
    // 2, exactly one pixel column at size 16.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    painter.setPen(QPen(ink, 1.5));
    for (int y : {5, 8, 11})
        painter.drawLine(QPointF(4, y), QPointF(12, y));
    return pixmap;
}

QIcon WindowIcon()
{
    return QIcon(DrawWindowIcon(16));
}

} // namespace quorlan
