#pragma once

#include <QGroupBox>

namespace quorlan {

// A frame whose inside shows its own background colour exactly. Fusion
// stretches its border picture over the whole frame, and the picture's
// middle is a faint shadow that draws the inside a few levels darker than
// the colour the frame was given; the Windows style draws lines alone.
class PlainFrame : public QGroupBox {
public:
    explicit PlainFrame(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorlan
