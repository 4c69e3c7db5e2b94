#pragma once

#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QString>

namespace quorlan::test_support {

// A frame as the window makes them (its own opaque background, its place
// and size), left pixels along a test window, with a text box on it that
// takes no focus: only the box a case focuses shows a caret and a focus frame.
inline QLineEdit* DesignFrameWithABox(QGroupBox& frame, int left, const QString& text)
{
    frame.setGeometry(left + 5, 24, 483, 233);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, QColor(183, 202, 223));
    frame.setPalette(palette);
    frame.setAutoFillBackground(true);
    auto* box = new QLineEdit(text, &frame);
    box->setGeometry(8, 24, 327, 25);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace quorlan::test_support
