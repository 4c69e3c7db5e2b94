#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace quorlan {

// An opaque picture kept small: where an area inside it is all one colour,
// only that colour and the pieces of the picture around the area are kept.
class PlainInsidePicture {
public:
    PlainInsidePicture() = default;
    // The picture whole, or split at inside when that area is of one colour
    // (only at a pixel ratio of 1, where pixels and points are one to one).
    PlainInsidePicture(QImage picture, const QRect& inside);
    // Split at the largest of the areas inside the picture's edge, up to a
    // few pixels in, that is of one colour.
    static PlainInsidePicture InsideEdge(QImage picture);

    bool IsNull() const { return pieces_.empty(); }
    // The one colour of all of area, when it lies in the plain inside.
    std::optional<QColor> ColourOf(const QRect& area) const;
    // Draws the part area of the picture (in its own points) at the same
    // place, with the painter's transformation; the painter copies its
    // pixels (CompositionMode_Source) meanwhile.
    void Draw(QPainter& painter, const QRect& area) const;

private:
    // A part of the picture and where it lies.
    struct Piece {
        QRect area;
        QImage picture;
    };
    std::vector<Piece> pieces_;
    QRect plain_;
    QColor plainColour_;
};

} // namespace quorlan
