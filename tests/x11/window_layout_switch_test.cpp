#include "support/window_fixture.h"
#include "releases_seen.h"
#include "scripted_real_boxes.h"
#include "x_input.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "platform/keyboard_layouts.h"
#include "support/named_case.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>
#include <vector>

// Xlib last: its macros (FocusIn, None, Bool...) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace quorlan::test_support {
namespace {

constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;

enum class FocusBy { SetFocus, Tab, Backtab, MouseClick };

// The window on the display's own layouts (us,ir), watched through a
// connection of the test's own, not Qt's.
class WindowLayoutSwitchX11 : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // Locked before the layouts object is made, so the check below starts from a known group
        // whatever ran earlier.
        LockGroup(0);
        systemLayouts_ = MakeSystemKeyboardLayouts();
        ASSERT_EQ(systemLayouts_->ActiveLayout(), kUsEnglish);
        InsertRows({{.id = 4}});
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        // TearDown runs even when an assertion stopped SetUp, so the connection may be null. The
        // locked group outlives the connection, hence the reset before closing.
        if (display_) {
            LockGroup(0);
            XCloseDisplay(display_);
        }
    }

    FrmApplication& StartShown() { return StartActive(FrmServices{boxes, *systemLayouts_, process}); }

    // As the user would with the desktop's own layout switch.
    void LockGroup(int group)
    {
        XkbLockGroup(display_, XkbUseCoreKbd, group);
        // XkbLockGroup only queues a request; XSync waits until the server has handled it, so a
        // focus change right after meets the new group.
        XSync(display_, False);
    }

    int ServerGroup()
    {
        XkbStateRec xkbState;
        if (XkbGetState(display_, XkbUseCoreKbd, &xkbState) != Success)
            return -1;
        return xkbState.group;
    }

    std::unique_ptr<KeyboardLayouts> systemLayouts_;
    Display* display_ = nullptr;
};

TEST_F(WindowLayoutSwitchX11, TheServersGroupFollowsTheFocusedBox)
{
    FrmApplication& w = StartShown();
    w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.chkDefaultDb);
    LockGroup(0);

    // Consecutive steps are consecutive tab stops where Tab is the way in,
    // and each step starts from the group the one before left.
    const struct {
        const char* name;
        QWidget* box;
        FocusBy how;
        int group;
    } steps[] = {
        {"company by click", w.txtCompany_name, FocusBy::MouseClick, 1},
        {"server by Tab", w.txtServer_Name, FocusBy::Tab, 0},
        {"database by Tab", w.txtDataBase_Name, FocusBy::Tab, 0},
        {"check box by Tab", w.chkDefaultDb, FocusBy::Tab, 0},
        {"user by Tab", w.txtUser_Name, FocusBy::Tab, 0},
        {"company by setFocus", w.txtCompany_name, FocusBy::SetFocus, 1},
        {"password by click", w.txtUser_Password, FocusBy::MouseClick, 0},
        {"server by setFocus", w.txtServer_Name, FocusBy::SetFocus, 0},
        {"company by Shift+Tab", w.txtCompany_name, FocusBy::Backtab, 1},
        {"check box", w.chkDefaultDb, FocusBy::SetFocus, 1},
        {"company again", w.txtCompany_name, FocusBy::SetFocus, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.how) {
        case FocusBy::SetFocus: step.box->setFocus(); break;
        case FocusBy::Tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case FocusBy::Backtab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        case FocusBy::MouseClick: QTest::mouseClick(step.box, Qt::LeftButton, {}, step.box->rect().center()); break;
        }
        ASSERT_EQ(QApplication::focusWidget(), step.box);
        EXPECT_EQ(ServerGroup(), step.group);
        EXPECT_EQ(systemLayouts_->ActiveLayout(), step.group == 0 ? kUsEnglish : kPersian);
        QCoreApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(step.box)) {
            EXPECT_EQ(line->selectedText().size(), line->text().size());
        }
    }
}

// Ctrl+D typed on the keyboard while the company box has Persian, where the
// D key gives a Persian letter: it still asks to delete, once, and neither
// the box nor the layout takes anything from it.
TEST_F(WindowLayoutSwitchX11, CtrlDInThePersianCompanyBoxOnlyAsksToDelete)
{
    XInput input;
    ASSERT_TRUE(input.IsOpen());
    ScriptedRealBoxes realBoxes;
    ReleasesSeen released;
    const QString company = QStringLiteral("نمونه دوم");
    InsertRows({{.id = 9, .company = company}});
    FrmApplication& w = StartActive(FrmServices{realBoxes, *systemLayouts_, process});
    ASSERT_EQ(state.CurrentId, 9);
    w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
    LockGroup(0);
    w.txtCompany_name->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.txtCompany_name);
    ASSERT_EQ(ServerGroup(), 1);
    ASSERT_EQ(systemLayouts_->ActiveLayout(), kPersian);

    realBoxes.whileOpen = [&](QMessageBox& box) {
        // Where no window manager hands the focus over, the test does.
        input.Focus(box.winId());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        input.Tap("Escape");
    };
    input.Press("Control_L");
    input.Tap("d");
    input.Release("Control_L");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !realBoxes.texts.isEmpty() && QApplication::activeModalWidget() == nullptr; }, 5000))
        << "no question was shown and answered";
    // A second question or a typed letter would come from an event sent
    // before this marker.
    released.Forget();
    input.Tap("Shift_R");
    ASSERT_TRUE(released.WaitFor(Qt::Key_Shift)) << "the program never saw the marker key";
    QCoreApplication::processEvents();

    EXPECT_EQ(realBoxes.texts, QStringList{texts::kDeleteQuestion});
    EXPECT_EQ(w.txtCompany_name->text(), company);
    std::vector<qint64> ids;
    for (const ConfigRow& row : ReadRows())
        ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<qint64>{4, 9}));
    EXPECT_EQ(state.CurrentId, 9);
    EXPECT_EQ(ServerGroup(), 1);
    EXPECT_EQ(systemLayouts_->ActiveLayout(), kPersian);
}

// The box is a pointer to member because the table is built before any window exists; the test
// applies it to the window it starts.
struct ChosenLayoutCase : NamedCase {
    int chosen;
    QLineEdit* FrmApplication::*box;
    int group;
};

const ChosenLayoutCase kChosenLayoutCases[] = {
    {{"persian_chosen_server_box"}, 1, &FrmApplication::txtServer_Name, 0},
    {{"persian_chosen_company_box"}, 1, &FrmApplication::txtCompany_name, 1},
    {{"us_chosen_company_box"}, 0, &FrmApplication::txtCompany_name, 1},
    {{"us_chosen_user_box"}, 0, &FrmApplication::txtUser_Name, 0},
};

class WindowLayoutSwitchX11Chosen : public WindowLayoutSwitchX11,
                                    public testing::WithParamInterface<ChosenLayoutCase> {};

// The layout the user picked while away counts, not the one the window last set.
TEST_P(WindowLayoutSwitchX11Chosen, ALayoutTheUserChoseIsCorrectedOnTheNextBox)
{
    const ChosenLayoutCase& c = GetParam();
    FrmApplication& w = StartShown();
    w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
    LockGroup(c.chosen);
    (w.*c.box)->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.*c.box);
    EXPECT_EQ(ServerGroup(), c.group);
}

INSTANTIATE_TEST_SUITE_P(X11, WindowLayoutSwitchX11Chosen, testing::ValuesIn(kChosenLayoutCases), CaseName());

} // namespace
} // namespace quorlan::test_support
