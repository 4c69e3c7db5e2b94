/*
 * Opens the real Qt message boxes and checks what they show, which answer they return, and that
 * the fatal error report ends the process only after its box is gone. Show does not return until
 * its box is closed, so a script is queued on the event loop first; it runs inside the box's own
 * loop, checks the box and then closes it. The cases come from tables, one row per icon, message
 * or way of closing. One test expects no box at all, and another draws the text and measures its
 * pixels to find the full stop.
 */
#include "forms/fatal_error_report.h"
#include "forms/frm_application_texts.h"
#include "support/application_state_guard.h"
#include "support/fake_process_control.h"
#include "platform/message_box.h"
#include "app/persian_translation.h"
#include "qt_print.h"
#include "support/named_case.h"
#include "support/shipped_fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// Runs check on the real box once the next one is open, then answers it
// with answer.
void OnTheNextBox(std::function<void(QMessageBox&)> check, std::function<void(QMessageBox&)> answer)
{
    // A zero timer waits for the next turn of an event loop, which here is the one the modal box
    // runs, so it must be queued before the box opens. The lambda owns both functions, because it
    // runs after this function has returned.
    QTimer::singleShot(0, [check = std::move(check), answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box is open";
            return;
        }
        // The check comes first because the answer closes the box. A failed ASSERT inside check
        // returns from check alone, so the answer still runs and the test cannot hang on an open
        // box.
        check(*box);
        answer(*box);
    });
}

// Returns what Show returned once the script has closed the box. The default text and the fixed
// title are the ones the icon test looks for.
MsgAnswer ShowAndAnswer(MsgIcon icon, MsgButtons buttons, const std::function<void(QMessageBox&)>& check,
                        const std::function<void(QMessageBox&)>& answer, const QString& text = QStringLiteral("متن"))
{
    OnTheNextBox(check, answer);
    return MakeQtMessageBoxes()->Show(nullptr, QStringLiteral("عنوان"), text, icon, buttons);
}

// Pairs the program's icon with the Qt icon it must become; the names differ for Exclamation,
// which Qt calls Warning.
struct IconCase : NamedCase {
    MsgIcon icon;
    QMessageBox::Icon qtIcon;
};

const IconCase kIcons[] = {
    {{"none"}, MsgIcon::None, QMessageBox::NoIcon},
    {{"information"}, MsgIcon::Information, QMessageBox::Information},
    {{"exclamation"}, MsgIcon::Exclamation, QMessageBox::Warning},
    {{"critical"}, MsgIcon::Critical, QMessageBox::Critical},
};

class QtMessageBoxIcons : public testing::TestWithParam<IconCase> {};

TEST_P(QtMessageBoxIcons, ShowsARightToLeftBoxWithTheGivenTexts)
{
    const IconCase& c = GetParam();
    const MsgAnswer answer = ShowAndAnswer(
        c.icon, MsgButtons::Ok,
        [&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("عنوان"));
            EXPECT_EQ(box.text(), QStringLiteral("متن"));
            EXPECT_EQ(box.icon(), c.qtIcon);
            EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
            // Compared as a whole set of flags, so an extra button fails as well as a missing one.
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        },
        [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(answer, MsgAnswer::Ok);
}

INSTANTIATE_TEST_SUITE_P(QtMessageBoxes, QtMessageBoxIcons, testing::ValuesIn(kIcons), CaseName());

// The standard error report as a user meets it: a real box, and the process
// ends only once the box is gone, however it was closed.
struct CloseCase : NamedCase {
    void (*close)(QMessageBox&);
};

// With a single button, Qt treats that button as the escape button too, so Escape and closing the
// window end the box just as OK does.
const CloseCase kCloses[] = {
    {{"ok_button"}, [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }},
    {{"enter"}, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
    {{"escape"}, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    {{"close_button"}, [](QMessageBox& box) { box.close(); }},
};

// The real boxes as on a desktop: here, offscreen, a script closes them.
class BoxesOnADesktop final : public MessageBoxService {
public:
    MsgAnswer Show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                   MsgButtons buttons) override
    {
        return real_->Show(parent, title, text, icon, buttons);
    }
    // The real service answers false offscreen, and the report would then skip the box. Answering
    // true here sends it down the path that opens one, while Show still goes to the real box.
    bool CanBeSeen() const override { return true; }

private:
    std::unique_ptr<MessageBoxService> real_ = MakeQtMessageBoxes();
};

class StandardErrorReport : public testing::TestWithParam<CloseCase> {};

TEST_P(StandardErrorReport, ShowsACriticalBoxThenEndsTheProcess)
{
    FakeProcessControl process;
    QWidget parent;
    // Stays false if the script never reached a box; without it, the checks inside the script
    // could be skipped unnoticed.
    bool checked = false;
    OnTheNextBox(
        [&](QMessageBox& box) {
            checked = true;
            EXPECT_EQ(box.parentWidget(), &parent);
            EXPECT_EQ(box.windowTitle(), QCoreApplication::applicationName());
            EXPECT_EQ(box.text(), QStringLiteral("Run-time error '5':\n\nآرگومان نامعتبر"));
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
            // Together with the exit code expected after the report returns, this fixes the order:
            // box open, box closed, process ended.
            EXPECT_TRUE(process.exitCodes.empty()) << "ended while the box was open";
        },
        GetParam().close);
    BoxesOnADesktop boxes;
    ReportFatalError(boxes, process, &parent, 5, QStringLiteral("آرگومان نامعتبر"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(QtMessageBoxes, StandardErrorReport, testing::ValuesIn(kCloses), CaseName());

// Offscreen nobody sees a box, nor closes it: the report ends the process
// at once, said on standard error alone.
TEST(StandardErrorReportOffscreen, EndsWithoutABoxNobodyCouldClose)
{
    // Where boxes can be seen the report would open one, and this test queues nothing that could
    // close it, so it stops here on any other platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const auto boxes = MakeQtMessageBoxes();
    EXPECT_FALSE(boxes->CanBeSeen());
    FakeProcessControl process;
    bool opened = false;
    // Had a box opened, its event loop would run this probe and find it. With no box the probe is
    // still waiting when the report returns.
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    ReportFatalError(*boxes, process, nullptr, 5, QStringLiteral("آرگومان نامعتبر"));
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    // Runs the waiting probe while opened still exists, as the lambda holds a reference to it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

// The runs of inked columns of a picture of text, left to right, with the
// height of the ink in each.
struct InkRun {
    // Both ends are inclusive: a run one column wide has left equal to right. The height is the
    // largest found in any single column of the run.
    int left;
    int right;
    int height;
};

// Takes the top left pixel as the background, so that pixel must carry no ink. Ink in columns 4,
// 5, 6 and 9 gives two runs, 4 to 6 and 9 to 9.
std::vector<InkRun> InkRuns(const QImage& picture)
{
    const int background = QColor(picture.pixel(0, 0)).lightness();
    // Lightness goes from 0 to 255, and the absolute difference lets dark text on light and light
    // text on dark both count. Faint smoothed edges stay under the limit, so they do not join
    // neighbouring letters.
    const auto inked = [&](int x, int y) {
        return std::abs(QColor(picture.pixel(x, y)).lightness() - background) > 90;
    };
    std::vector<InkRun> runs;
    for (int x = 0; x < picture.width(); ++x) {
        int top = picture.height();
        int bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            if (inked(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // No inked pixel was found, so bottom kept its starting value. Skipping the column leaves
        // a gap that ends the current run.
        if (bottom < 0)
            continue;
        if (runs.empty() || runs.back().right != x - 1)
            runs.push_back({x, x, 0});
        InkRun& run = runs.back();
        run.right = x;
        // Measured from the highest to the lowest inked pixel, blank pixels between them included:
        // ink in rows 5 and 9 counts as 5 high.
        run.height = std::max(run.height, bottom - top + 1);
    }
    return runs;
}

// Holds a pointer, so the text is read when the test runs and not while the table is being built
// at program start.
struct MessageCase : NamedCase {
    const QString* message;
};

const MessageCase kMessages[] = {
    {{"enter_company"}, &texts::kEnterCompany},
    {{"saved_new"}, &texts::kSavedNew},
    {{"no_row_left"}, &texts::kNoRowLeft},
};

// The boxes drawn with the window's fonts, as the program shows them (the
// offscreen platform on Windows has no fonts of its own to draw letters with).
class QtMessageBoxFullStop : public testing::TestWithParam<MessageCase> {
protected:
    void SetUp() override { test_support::InstallShippedWindowFonts(); }

    // As a member it is built before SetUp installs the fonts and destroyed after the test body,
    // so it spans their whole use.
    test_support::ApplicationStateGuard applicationState{{QStringLiteral("Tahoma"), QStringLiteral("Titr")}};
};

// Read from the drawn pixels: a full stop is the one run far lower than the
// letters, and it must stand at the left end, where the labels' colons do.
TEST_P(QtMessageBoxFullStop, ShowsAtTheLeftEndOfThePersianSentence)
{
    const QString& message = *GetParam().message;
    ShowAndAnswer(
        MsgIcon::Information, MsgButtons::Ok,
        [&](QMessageBox& box) {
            EXPECT_EQ(box.text(), message);
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            // Grabs the label alone; the icon and the buttons would add ink of their own.
            const std::vector<InkRun> runs = InkRuns(label->grab().toImage());
            ASSERT_GE(runs.size(), 3u);
            const auto tallest = std::max_element(runs.begin(), runs.end(),
                                                  [](const InkRun& a, const InkRun& b) { return a.height < b.height; });
            const auto lowest = std::min_element(runs.begin(), runs.end(),
                                                 [](const InkRun& a, const InkRun& b) { return a.height < b.height; });
            // The stop must be under a third of the tallest run: with letters 20 pixels high, 6
            // passes and 7 does not.
            EXPECT_LT(lowest->height * 3, tallest->height);
            // Runs are in order from left to right, so index 0 is the leftmost ink.
            EXPECT_EQ(lowest - runs.begin(), 0)
                << "the stop is drawn at column " << lowest->left << " of " << runs.back().right;
        },
        [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }, message);
}

INSTANTIATE_TEST_SUITE_P(QtMessageBoxes, QtMessageBoxFullStop, testing::ValuesIn(kMessages), CaseName());

struct YesNoCase : NamedCase {
    void (*answer)(QMessageBox&);
    MsgAnswer expected;
};

// Enter takes the default button, while Escape and closing the window take the escape button, so
// these rows depend on the two roles that the test checks first.
const YesNoCase kYesNoAnswers[] = {
    {{"enter"}, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, MsgAnswer::Yes},
    {{"escape"}, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, MsgAnswer::No},
    {{"close_button"}, [](QMessageBox& box) { box.close(); }, MsgAnswer::No},
    {{"no_button"}, [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, MsgAnswer::No},
};

class QtMessageBoxYesNo : public testing::TestWithParam<YesNoCase> {};

TEST_P(QtMessageBoxYesNo, DefaultsToYesAndEscapesToNo)
{
    const auto checkButtons = [](QMessageBox& box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::No));
    };
    const YesNoCase& c = GetParam();
    EXPECT_EQ(ShowAndAnswer(MsgIcon::Exclamation, MsgButtons::YesNo, checkButtons, c.answer), c.expected);
}

INSTANTIATE_TEST_SUITE_P(QtMessageBoxes, QtMessageBoxYesNo, testing::ValuesIn(kYesNoAnswers), CaseName());

TEST(QtMessageBoxes, HavePersianButtonsOnceTheTranslationIsInstalled)
{
    // The other tests expect Qt's English texts.
    const test_support::ApplicationStateGuard applicationState;
    QCoreApplication& app = *QCoreApplication::instance();
    // Translators already installed are noted, so that only the one added by the call below is
    // counted. It is found only if it is a child of the application.
    const QList<QTranslator*> before = app.findChildren<QTranslator*>();
    InstallPersianToolkitTranslation(app);
    QList<QTranslator*> added = app.findChildren<QTranslator*>();
    for (QTranslator* translator : before)
        added.removeOne(translator);
    ASSERT_EQ(added.size(), 1);

    const MsgAnswer answer = ShowAndAnswer(
        MsgIcon::None, MsgButtons::YesNo,
        [](QMessageBox& box) {
            // The ampersand marks the shortcut letter and is part of the text that Qt returns.
            EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&بله"));
            EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&نه"));
        },
        [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(answer, MsgAnswer::Yes);
}

} // namespace
} // namespace quorlan
