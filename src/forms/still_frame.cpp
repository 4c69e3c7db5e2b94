/*
 * Paints a frame from a stored picture while the look it was taken with still holds. event() lets
 * the base class take in a change and then renews the picture; paintEvent and PlainColourOf
 * compare the stored look with CurrentLook and, when they differ, fall back to the usual drawing
 * or to no colour.
 */
#include "forms/still_frame.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace quorlan {

StillFrame::StillFrame(QWidget* parent) : PlainFrame(parent) {}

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
    // QPalette's own comparison leaves out the current colour group, so that is tested apart.
    return a.style == b.style && a.pixelRatio == b.pixelRatio && a.font == b.font && a.ownBackground == b.ownBackground
           && x.rect == y.rect && x.state == y.state && x.direction == y.direction && x.palette == y.palette
           && x.palette.currentColorGroup() == y.palette.currentColorGroup() && x.text == y.text
           && x.textAlignment == y.textAlignment && x.textColor == y.textColor && x.features == y.features
           && x.lineWidth == y.lineWidth && x.midLineWidth == y.midLineWidth && x.subControls == y.subControls
           && x.activeSubControls == y.activeSubControls;
}

void StillFrame::TakePicture()
{
    const Look look = CurrentLook();
    // With no picture kept, paintEvent draws as usual and PlainColourOf gives nothing.
    if (!look.ownBackground || size().isEmpty()) {
        picture_ = PlainInsidePicture();
        return;
    }
    // The image is sized in device pixels: a 200 x 100 frame at ratio 1.5 gives 300 x 150.
    QImage picture(size() * look.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.pixelRatio);
    picture.fill(Qt::transparent);
    // The frame's own drawing alone, as a repaint draws it.
    takingPicture_ = true;
    // Without DrawChildren the boxes stay out of the picture; their text would otherwise be frozen
    // into it. render() comes back through paintEvent, which takingPicture_ sends to PlainFrame's
    // drawing.
    render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    takingPicture_ = false;
    // The boxes lie inside the border, on the frame's own background.
    picture_ = PlainInsidePicture(std::move(picture), contentsRect());
    pictured_ = look;
}

std::optional<QColor> StillFrame::PlainColourOf(const QRect& area) const
{
    if (takingPicture_ || picture_.IsNull() || !Same(pictured_, CurrentLook()))
        return std::nullopt;
    return picture_.ColourOf(area);
}

bool StillFrame::event(QEvent* event)
{
    const bool handled = PlainFrame::event(event);
    // An event that arrives while render() runs must not start a second picture inside the first.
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
        // A hidden frame can wait, since its Show event takes the picture with every change made
        // until then.
        if (isVisible())
            TakePicture();
        break;
    default: break;
    }
    return handled;
}

void StillFrame::paintEvent(QPaintEvent* event)
{
    if (takingPicture_ || picture_.IsNull() || !Same(pictured_, CurrentLook())) {
        PlainFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    for (const QRect& area : event->region())
        picture_.Draw(painter, area);
}

} // namespace quorlan
