/*
 * Splits a picture into one colour for its inside and copied strips for its edge, and paints it
 * back from those. When CanSplit refuses, the whole picture becomes the single piece and plain_
 * stays empty, so ColourOf gives no colour and Draw copies pixels alone.
 */
#include "forms/plain_inside_picture.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace quorlan {

namespace {

// How far in from the edge a box's panel draws more than its base colour.
constexpr int kDeepestEdge = 4;

bool AllOneColour(const QImage& picture, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y)) + area.left();
        if (!std::all_of(line, line + area.width(), [colour](QRgb pixel) { return pixel == colour; }))
            return false;
    }
    return true;
}

bool CanSplit(const QImage& picture, const QRect& inside)
{
    // The order matters: the inside must be non-empty and within the picture before a pixel is
    // read, and the format one of 32 bits before AllOneColour reads its lines as QRgb.
    return picture.devicePixelRatio() == 1 && !inside.isEmpty() && QRect(QPoint(), picture.size()).contains(inside)
           && (picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32)
           && qAlpha(picture.pixel(inside.topLeft())) == 255
           && AllOneColour(picture, inside, picture.pixel(inside.topLeft()));
}

} // namespace

PlainInsidePicture::PlainInsidePicture(QImage picture, const QRect& inside)
{
    if (picture.isNull())
        return;
    if (CanSplit(picture, inside)) {
        plain_ = inside;
        plainColour_ = QColor::fromRgba(picture.pixel(inside.topLeft()));
        // A 10 x 10 picture with a 6 x 6 inside at (2, 2) leaves four pieces: two of 10 x 2 and
        // two of 2 x 6.
        for (const QRect& area : QRegion(picture.rect()).subtracted(inside))
            pieces_.push_back({area, picture.copy(area)});
        return;
    }
    const QRect whole(QPoint(), picture.deviceIndependentSize().toSize());
    pieces_.push_back({whole, std::move(picture)});
}

PlainInsidePicture PlainInsidePicture::InsideEdge(QImage picture)
{
    // The thinnest edge is tried first, so the first hit has the largest inside: for 20 x 20, 18 x
    // 18 down to 12 x 12.
    for (int edge = 1; edge <= kDeepestEdge; ++edge) {
        const QRect inside = picture.rect().adjusted(edge, edge, -edge, -edge);
        if (CanSplit(picture, inside))
            return PlainInsidePicture(std::move(picture), inside);
    }
    return PlainInsidePicture(std::move(picture), QRect());
}

std::optional<QColor> PlainInsidePicture::ColourOf(const QRect& area) const
{
    if (plain_.isEmpty() || !plain_.contains(area))
        return std::nullopt;
    return plainColour_;
}

void PlainInsidePicture::Draw(QPainter& painter, const QRect& area) const
{
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (const QRect part = area & plain_; !part.isEmpty())
        painter.fillRect(part, plainColour_);
    for (const Piece& piece : pieces_) {
        const QRect part = area & piece.area;
        if (part.isEmpty())
            continue;
        const qreal ratio = piece.picture.devicePixelRatio();
        // The target is in points, the source in pixels: at ratio 2, a part 10 points into its
        // piece is read from pixel 20.
        painter.drawImage(part, piece.picture,
                          QRectF(QPointF(part.topLeft() - piece.area.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
    painter.setCompositionMode(mode);
}

} // namespace quorlan
