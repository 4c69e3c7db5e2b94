#include "forms/still_panel_style.h"

#include "forms/still_frame.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

#include <optional>

namespace quorlan {

namespace {

// A box's looks: its size, with and without the focus; a few boxes share a size.
constexpr std::size_t kMostPanels = 16;

// The colour drawn beneath the box, when it lies on a frame's plain inside
// and no other control lies beneath it there.
std::optional<QColor> ColourBeneath(const QWidget& box)
{
    const auto* frame = dynamic_cast<const StillFrame*>(box.parentWidget());
    if (!frame || box.autoFillBackground())
        return std::nullopt;
    for (const QObject* child : frame->children()) {
        if (child == &box)
            break;
        const auto* below = qobject_cast<const QWidget*>(child);
        if (below && below->isVisible() && below->geometry().intersects(box.geometry()))
            return std::nullopt;
    }
    return frame->PlainColourOf(box.geometry());
}

bool DrawsWhole(const QPainter& painter)
{
    const QTransform& transform = painter.transform();
    return painter.device() && painter.device()->devicePixelRatio() == 1 && painter.opacity() == 1
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx())
           && transform.dy() == qRound(transform.dy());
}

} // namespace

StillPanelStyle::StillPanelStyle() : QProxyStyle(QApplication::style()->name()) {}

bool StillPanelStyle::Look::operator==(const Look& other) const
{
    return size == other.size && state == other.state && direction == other.direction && palette == other.palette
           && palette.currentColorGroup() == other.palette.currentColorGroup() && lineWidth == other.lineWidth
           && midLineWidth == other.midLineWidth && features == other.features && frameShape == other.frameShape
           && beneath == other.beneath;
}

void StillPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const std::optional<QColor> beneath =
        element == PE_PanelLineEdit && frame && widget && painter && DrawsWhole(*painter) ? ColourBeneath(*widget)
                                                                                          : std::nullopt;
    if (!beneath || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Look look{option->rect.size(),  option->state,          option->direction,
                    option->palette,      frame->lineWidth,       frame->midLineWidth,
                    int(frame->features), int(frame->frameShape), beneath->rgba()};
    const PlainInsidePicture& panel = PanelFor(look, *option, widget);
    painter->save();
    painter->translate(option->rect.topLeft());
    panel.Draw(*painter, QRect(QPoint(), option->rect.size()));
    painter->restore();
}

const PlainInsidePicture& StillPanelStyle::PanelFor(const Look& look, const QStyleOption& option,
                                                    const QWidget* widget) const
{
    for (const Panel& panel : panels_) {
        if (panel.look == look)
            return panel.picture;
    }
    // The style's own drawing over the colour beneath, as a repaint draws it.
    QImage picture(look.size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgba(look.beneath));
    {
        QPainter painter(&picture);
        QStyleOptionFrame moved = *qstyleoption_cast<const QStyleOptionFrame*>(&option);
        moved.rect = QRect(QPoint(), look.size);
        QProxyStyle::drawPrimitive(PE_PanelLineEdit, &moved, &painter, widget);
    }
    if (panels_.size() >= kMostPanels)
        panels_.erase(panels_.begin());
    panels_.push_back({look, PlainInsidePicture::InsideEdge(std::move(picture))});
    return panels_.back().picture;
}

} // namespace quorlan
