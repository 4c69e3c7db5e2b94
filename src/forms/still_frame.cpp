#include "forms/still_frame.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quorlan {

namespace {

bool AllOneColour(const QImage& picture, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y)) + area.left();
        if (!std::all_of(line, line + area.width(), [colour](QRgb pixel) { return pixel == colour; }))
            return false;
    }
    return true;
}

} // namespace

StillFrame::StillFrame(QWidget* parent) : QGroupBox(parent) {}

StillFrame::Look StillFrame::CurrentLook() const
{
    Look look;
    initStyleOption(&look.option);
    look.font = font();
    look.style = style();
    look.pixelRatio = devicePixelRatio();
    // The picture stands for the frame only over a background of its own
    // that covers it whole; otherwise what lies beneath shows through.
    const QBrush background = palette().brush(backgroundRole());
    look.ownBackground = autoFillBackground() && background.style() == Qt::SolidPattern && background.isOpaque();
    return look;
}

bool StillFrame::Same(const Look& a, const Look& b)
{
    const QStyleOptionGroupBox& x = a.option;
    const QStyleOptionGroupBox& y = b.option;
    return a.style == b.style && a.pixelRatio == b.pixelRatio && a.font == b.font
           && a.ownBackground == b.ownBackground && x.rect == y.rect && x.state == y.state
           && x.direction == y.direction && x.palette == y.palette
           && x.palette.currentColorGroup() == y.palette.currentColorGroup() && x.text == y.text
           && x.textAlignment == y.textAlignment && x.textColor == y.textColor && x.features == y.features
           && x.lineWidth == y.lineWidth && x.midLineWidth == y.midLineWidth && x.subControls == y.subControls
           && x.activeSubControls == y.activeSubControls;
}

void StillFrame::TakePicture()
{
    const Look look = CurrentLook();
    if (!look.ownBackground || size().isEmpty()) {
        pieces_.clear();
        plain_ = QRect();
        return;
    }
    QImage picture(size() * look.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.pixelRatio);
    picture.fill(Qt::transparent);
    // The toolkit's own drawing of the frame alone, as a repaint draws it.
    takingPicture_ = true;
    render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    takingPicture_ = false;
    Keep(std::move(picture));
    pictured_ = look;
}

void StillFrame::Keep(QImage picture)
{
    pieces_.clear();
    plain_ = QRect();
    const QRect inside = contentsRect();
    // Pixels and the frame's own points are one to one only at a ratio of 1.
    if (picture.devicePixelRatio() == 1 && !inside.isEmpty()) {
        const QRgb colour = picture.pixel(inside.topLeft());
        if (AllOneColour(picture, inside, colour)) {
            plain_ = inside;
            plainColour_ = QColor::fromRgba(colour);
            for (const QRect& area : QRegion(rect()).subtracted(inside))
                pieces_.push_back({area, picture.copy(area)});
            return;
        }
    }
    pieces_.push_back({rect(), std::move(picture)});
}

bool StillFrame::event(QEvent* event)
{
    const bool handled = QGroupBox::event(event);
    if (takingPicture_)
        return handled;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ActivationChange:
        if (isVisible())
            TakePicture();
        break;
    default:
        break;
    }
    return handled;
}

void StillFrame::paintEvent(QPaintEvent* event)
{
    if (takingPicture_ || pieces_.empty() || !Same(pictured_, CurrentLook())) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : event->region()) {
        if (const QRect part = area & plain_; !part.isEmpty())
            painter.fillRect(part, plainColour_);
        for (const Piece& piece : pieces_) {
            const QRect part = area & piece.area;
            if (part.isEmpty())
                continue;
            const qreal ratio = piece.picture.devicePixelRatio();
            painter.drawImage(part, piece.picture,
                              QRectF(QPointF(part.topLeft() - piece.area.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        }
    }
}

} // namespace quorlan
