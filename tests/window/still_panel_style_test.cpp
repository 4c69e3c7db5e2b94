/*
 * Compares a line edit drawn by the application's style with one drawn by StillPanelStyle, pixel
 * for pixel. Both sit in a StillFrame of the same design, so the box's style is the one thing that
 * differs. Each case is compared three times: before its change, after it, and again with no
 * further change. Cases that need the focus first wait for the window to become active.
 */
#include "forms/still_frame.h"
#include "forms/still_panel_style.h"
#include "support/frame_with_a_box.h"
#include "support/named_case.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>

namespace quorlan::test_support {
namespace {

QLineEdit* Design(StillFrame& frame, int left)
{
    return DesignFrameWithABox(frame, left, QStringLiteral("شرکت پخش sample"));
}

// Two such frames side by side in one window: on the left Qt's
// box, on the right one drawn by the still panel style.
struct Boxes {
    // Declared before the window so that it is destroyed after the box that uses it; setStyle
    // leaves ownership with the caller.
    StillPanelStyle panels;
    QWidget window;
    StillFrame* plainFrame = new StillFrame(&window);
    StillFrame* stillFrame = new StillFrame(&window);
    QLineEdit* plain = Design(*plainFrame, 0);
    QLineEdit* still = Design(*stillFrame, 500);

    Boxes()
    {
        still->setStyle(&panels);
        window.resize(1000, 300);
        window.show();
    }

    // Takes the frame as well as the box, so that a case can alter what lies beneath the box and
    // not just the box itself.
    void Change(const std::function<void(StillFrame&, QLineEdit&)>& change)
    {
        change(*plainFrame, *plain);
        change(*stillFrame, *still);
    }

    // Each box as the window's backing store holds it, focused in turn when
    // asked, drawn whole and then again for a change of its text.
    QImage Shown(QLineEdit& box, bool focused)
    {
        // One widget at a time holds the focus, so each box is focused, drawn and grabbed before
        // the other gets its turn.
        if (focused) {
            box.setFocusPolicy(Qt::StrongFocus);
            box.setFocus();
            // ADD_FAILURE lets the function go on and return its image; the ASSERT macros work
            // only in functions that return void.
            if (!box.hasFocus())
                ADD_FAILURE() << "the box took no focus";
        }
        box.setText(box.text() + QStringLiteral("x"));
        box.repaint();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        // The box's own position is relative to its frame, while the grab starts at the window's
        // corner, so the corner is mapped to the window first.
        return shown.copy(QRect(box.mapTo(&window, QPoint()), box.size()));
    }

    void ExpectSameLook(bool focused)
    {
        window.repaint();
        const QImage plainShown = Shown(*plain, focused);
        const QImage stillShown = Shown(*still, focused);
        // Two null images compare equal, so a failed grab would otherwise pass as the same look.
        ASSERT_FALSE(plainShown.isNull());
        EXPECT_TRUE(plainShown == stillShown);
    }
};

struct BoxCase : NamedCase {
    std::function<void(StillFrame&, QLineEdit&)> change;
    bool focused = false;
};

// A case changes the box, the frame beneath it, or nothing. OnTheBorder moves the box to the
// frame's corner, so that the border lies under it. ControlBeneath puts another widget there.
const BoxCase kCases[] = {
    {{"AsMade"}, [](StillFrame&, QLineEdit&) {}},
    {{"Focused"}, [](StillFrame&, QLineEdit&) {}, true},
    {{"Disabled"}, [](StillFrame&, QLineEdit& box) { box.setEnabled(false); }},
    {{"ReadOnly"}, [](StillFrame&, QLineEdit& box) { box.setReadOnly(true); }},
    {{"Password"}, [](StillFrame&, QLineEdit& box) { box.setEchoMode(QLineEdit::Password); }, true},
    {{"RightToLeft"}, [](StillFrame&, QLineEdit& box) { box.setLayoutDirection(Qt::RightToLeft); }},
    {{"Smaller"}, [](StillFrame&, QLineEdit& box) { box.resize(145, 25); }},
    {{"OnTheBorder"}, [](StillFrame&, QLineEdit& box) { box.move(0, 0); }},
    {{"OtherColourBeneath"},
     [](StillFrame& frame, QLineEdit&) {
         QPalette palette = frame.palette();
         palette.setColor(QPalette::Window, QColor(20, 90, 40));
         frame.setPalette(palette);
     }},
    {{"BackgroundOfItsParent"}, [](StillFrame& frame, QLineEdit&) { frame.setAutoFillBackground(false); }},
    {{"ControlBeneath"},
     [](StillFrame& frame, QLineEdit& box) {
         auto* label = new QLabel(QStringLiteral(":نام کاربر"), &frame);
         // Shifted 20 to the left and 3 down, so the label is partly covered by the box and partly
         // visible beside it.
         label->setGeometry(box.geometry().translated(-20, 3));
         // A child added to a window already on screen stays hidden until it is shown.
         label->show();
         // A new child is stacked on top of its siblings and would cover the box instead of lying
         // beneath it.
         label->stackUnder(&box);
     }},
    {{"OwnBackground"},
     [](StillFrame&, QLineEdit& box) {
         QPalette palette = box.palette();
         palette.setColor(QPalette::Window, QColor(250, 200, 10));
         box.setPalette(palette);
         // The Window colour set above fills the box's background only when this is on.
         box.setAutoFillBackground(true);
     }},
    {{"OtherBaseColour"},
     [](StillFrame&, QLineEdit& box) {
         QPalette palette = box.palette();
         palette.setColor(QPalette::Base, QColor(255, 250, 205));
         box.setPalette(palette);
     }},
};

class StillPanelLook : public testing::TestWithParam<BoxCase> {};

// Looks exactly like Qt's box, pixel for pixel, as made, after a
// change of what its look depends on, and drawn again after that.
TEST_P(StillPanelLook, SameAsTheToolkitsBox)
{
    if (!QUORLAN_PAINT_CACHES)
        GTEST_SKIP() << "QUORLAN_PAINT_CACHES is OFF: the window draws no frame or box from a kept picture";
    Boxes boxes;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&boxes.window));
    if (GetParam().focused) {
        // A widget gets the keyboard focus only while its window is active, so this comes before
        // the first focused grab.
        boxes.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&boxes.window));
    }
    {
        SCOPED_TRACE("as made");
        boxes.ExpectSameLook(GetParam().focused);
    }
    boxes.Change(GetParam().change);
    {
        SCOPED_TRACE("after the change");
        boxes.ExpectSameLook(GetParam().focused);
    }
    SCOPED_TRACE("drawn again unchanged");
    boxes.ExpectSameLook(GetParam().focused);
}

INSTANTIATE_TEST_SUITE_P(StillPanelStyle, StillPanelLook, testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace quorlan::test_support
