#pragma once

#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>

namespace quorlan::test_support {

// The pixels of a frame's inside that no control covers, as the frame
// draws them, and how many of them are not of the given colour.
struct FrameInside {
    int seen = 0;
    int others = 0;
};

inline FrameInside DrawnInside(QGroupBox& frame, const QColor& colour)
{
    const QImage picture = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = frame.contentsRect();
    FrameInside drawn;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QWidget* child = frame.childAt(x, y);
            if (child && child != &frame)
                continue;
            ++drawn.seen;
            if (QColor(picture.pixel(x, y)).name() != colour.name())
                ++drawn.others;
        }
    }
    return drawn;
}

} // namespace quorlan::test_support
