#include "forms/plain_frame.h"

#include <QPaintEvent>
#include <QPainter>

namespace quorlan {

PlainFrame::PlainFrame(QWidget* parent) : QGroupBox(parent) {}

void PlainFrame::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    if (!autoFillBackground())
        return;
    // The style's border stays around the inside, where the boxes lie.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(contentsRect(), palette().brush(backgroundRole()));
}

} // namespace quorlan
