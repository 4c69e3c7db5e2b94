#pragma once

#include "forms/plain_inside_picture.h"

#include <QPalette>
#include <QProxyStyle>
#include <QStyle>

#include <vector>

namespace quorlan {

// The style of the text boxes that lie on a frame of one colour (a
// StillFrame), the application style's own but for one thing: a box's
// panel, its background and rounded border drawn antialiased over that
// colour, is drawn once for each look and copied from then on. The style's
// drawing of the panel was most of a box's repaint, and a shown row repaints
// every box whose text changes. Anywhere else, the panel is drawn as usual.
class StillPanelStyle : public QProxyStyle {
public:
    StillPanelStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    // What a panel's look depends on.
    struct Look {
        QSize size;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QPalette palette;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        int frameShape = 0;
        QRgb beneath = 0;
        bool operator==(const Look& other) const;
    };
    struct Panel {
        Look look;
        PlainInsidePicture picture;
    };
    const PlainInsidePicture& PanelFor(const Look& look, const QStyleOption& option, const QWidget* widget) const;

    mutable std::vector<Panel> panels_;
};

} // namespace quorlan
