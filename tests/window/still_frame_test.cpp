/*
 * Puts a plain frame and a StillFrame side by side in one window and compares them in two ways: by
 * the pixels grabbed from the window, and by how often their shared style was asked to draw each.
 * Frames builds the pair, applies each change to both and grabs them after an immediate repaint. A
 * test has to wait until the window is exposed before it counts or grabs.
 */
#include "forms/plain_frame.h"
#include "forms/still_frame.h"
#include "support/frame_with_a_box.h"
#include "support/named_case.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>

namespace quorlan::test_support {
namespace {

// Counts each frame's drawings of its border by the style.
class CountingStyle : public QProxyStyle {
public:
    // Built from the style's name, so the proxy creates a base style of its own. Given the
    // application's style object instead, QProxyStyle would take ownership of it.
    CountingStyle() : QProxyStyle(QApplication::style()->name()) {}
    // Mutable because the drawing function that counts is const. Reading a frame that has no entry
    // yet adds one with 0.
    mutable std::map<const QWidget*, int> drawn;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // Qt draws a group box's border and title as this one control; other controls pass through
        // uncounted.
        if (control == CC_GroupBox)
            ++drawn[widget];
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// The frame drawn by style, whose drawing the tests count.
QLineEdit* Design(QGroupBox& frame, QStyle& style, int left)
{
    // The widget does not own the style, so the style must outlive it. The box inside is
    // unaffected, as QWidget does not hand a style set this way on to children.
    frame.setStyle(&style);
    return DesignFrameWithABox(frame, left, QStringLiteral("box"));
}

// The same frame twice in one window, side by side: one drawn at every
// repaint and the one that keeps its picture.
struct Frames {
    // Declared before the window: members are destroyed in reverse order, so the frames are gone
    // before the style they point to.
    CountingStyle style;
    QWidget window;
    PlainFrame* plain = new PlainFrame(&window);
    StillFrame* still = new StillFrame(&window);
    QLineEdit* plainBox = Design(*plain, style, 0);
    QLineEdit* stillBox = Design(*still, style, 500);

    Frames()
    {
        window.resize(1000, 300);
        window.show();
    }

    void Change(const std::function<void(QGroupBox&)>& change)
    {
        change(*plain);
        change(*still);
    }

    // Each frame as the window's backing store holds it.
    void ExpectSameLook()
    {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        // The geometry used below is in window units, so the grab must have one pixel for each. A
        // screen scaled by 2 would give 2000 x 600 and stop here.
        ASSERT_EQ(shown.size(), QSize(1000, 300));
        EXPECT_TRUE(shown.copy(plain->geometry()) == shown.copy(still->geometry()));
    }

    // Drawn whole, then beneath its box only, as a box that changes its text
    // has it drawn.
    void ExpectSameLookWhenDrawn(const char* when)
    {
        SCOPED_TRACE(when);
        // Painted at once rather than queued, so the grab that follows sees the result.
        window.repaint();
        {
            SCOPED_TRACE("drawn whole");
            ExpectSameLook();
        }
        for (QLineEdit* box : {plainBox, stillBox}) {
            // Both boxes gain the same letter, so a difference in the grab cannot come from their
            // texts.
            box->setText(box->text() + QStringLiteral("x"));
            box->repaint();
        }
        SCOPED_TRACE("drawn beneath its box");
        ExpectSameLook();
    }
};

TEST(StillFrame, BoxRepaintCopiesThePictureInsteadOfDrawingTheFrame)
{
    if (!QUORLAN_PAINT_CACHES)
        GTEST_SKIP() << "QUORLAN_PAINT_CACHES is OFF: the window draws no frame or box from a kept picture";
    Frames frames;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frames.window));
    // Both frames are drawn once before the counts are read, so the first drawing, which even the
    // still frame needs, is not held against it.
    frames.window.repaint();
    const int plainBefore = frames.style.drawn[frames.plain];
    const int stillBefore = frames.style.drawn[frames.still];
    for (QLineEdit* box : {frames.plainBox, frames.stillBox}) {
        box->setText(QStringLiteral("another text"));
        box->repaint();
    }
    // The control for the next check: had the box's repaint not reached the plain frame, an
    // unchanged count for the still one would prove nothing.
    EXPECT_GT(frames.style.drawn[frames.plain], plainBefore) << "the plain frame was not drawn beneath its box";
    EXPECT_EQ(frames.style.drawn[frames.still], stillBefore) << "the frame was drawn again beneath its box";
    frames.ExpectSameLook();
}

struct LookChange : NamedCase {
    std::function<void(QGroupBox&)> change;
};

const LookChange kChanges[] = {
    {{"Colour"},
     [](QGroupBox& frame) {
         QPalette palette = frame.palette();
         palette.setColor(QPalette::Window, QColor(20, 90, 40));
         frame.setPalette(palette);
     }},
    {{"Size"}, [](QGroupBox& frame) { frame.resize(300, 120); }},
    {{"Disabled"}, [](QGroupBox& frame) { frame.setEnabled(false); }},
    {{"RightToLeft"}, [](QGroupBox& frame) { frame.setLayoutDirection(Qt::RightToLeft); }},
    {{"Title"}, [](QGroupBox& frame) { frame.setTitle(QStringLiteral("عنوان")); }},
    {{"TitleFont"},
     [](QGroupBox& frame) {
         frame.setTitle(QStringLiteral("title"));
         QFont font = frame.font();
         // Relative to the size in use, so the title does change: 9 points become 15.
         font.setPointSize(font.pointSize() + 6);
         frame.setFont(font);
     }},
    {{"Flat"}, [](QGroupBox& frame) { frame.setFlat(true); }},
    {{"Checkable"}, [](QGroupBox& frame) { frame.setCheckable(true); }},
    {{"BackgroundOfItsParent"}, [](QGroupBox& frame) { frame.setAutoFillBackground(false); }},
};

class StillFrameLook : public testing::TestWithParam<LookChange> {};

// Looks exactly like Qt's frame, pixel for pixel, drawn first and
// drawn again after each change of what its look depends on.
TEST_P(StillFrameLook, SameAsTheToolkitsFrame)
{
    if (!QUORLAN_PAINT_CACHES)
        GTEST_SKIP() << "QUORLAN_PAINT_CACHES is OFF: the window draws no frame or box from a kept picture";
    Frames frames;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frames.window));
    frames.ExpectSameLookWhenDrawn("as shown");
    frames.Change(GetParam().change);
    frames.ExpectSameLookWhenDrawn("after the change");
    // Nothing but the boxes' letters differs from the pass before, so a picture kept after the
    // change must match as well as the drawing it was taken from.
    frames.ExpectSameLookWhenDrawn("drawn again unchanged");
}

INSTANTIATE_TEST_SUITE_P(StillFrame, StillFrameLook, testing::ValuesIn(kChanges), CaseName());

} // namespace
} // namespace quorlan::test_support
