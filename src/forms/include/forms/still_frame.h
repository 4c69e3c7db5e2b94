#pragma once

#include <QFont>
#include <QImage>
#include <QStyleOptionGroupBox>

#include "forms/plain_frame.h"
#include "forms/plain_inside_picture.h"

#include <optional>

class QStyle;

namespace quorlan {

// A frame that keeps a picture of itself (its background and border, as
// a PlainFrame draws them) and copies from it at every repaint. A box inside
// that changes its text has the frame beneath it drawn again, a text box
// being transparent at its rounded corners; the style's frame is costly to
// draw (it loads its border picture by name, measures the title and
// stretches the border over all it covers), and none of it has changed.
// The picture is taken outside painting, whenever the frame is shown or
// changes; a repaint that finds its look changed since draws as usual.
// Where the inside of the frame is of one colour, only the colour and the
// picture of the border around it are kept (the whole would be half a
// megabyte of the window's memory for its large frame).
class StillFrame : public PlainFrame {
public:
    explicit StillFrame(QWidget* parent);
    // The one colour a repaint gives all of area, when the picture is
    // current and area lies in its plain inside.
    std::optional<QColor> PlainColourOf(const QRect& area) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the frame's look depends on.
    struct Look {
        QStyleOptionGroupBox option;
        QFont font;
        const QStyle* style = nullptr;
        qreal pixelRatio = 0;
        bool ownBackground = false;
    };
    Look CurrentLook() const;
    static bool Same(const Look& a, const Look& b);
    void TakePicture();

    PlainInsidePicture picture_;
    Look pictured_;
    bool takingPicture_ = false;
};

} // namespace quorlan
