#include "support/window_fixture.h"

#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cstdint>
#include <functional>
#include <vector>

namespace quorlan::test_support {
namespace {

constexpr std::uint32_t kUsEnglish = 0x04090409;
constexpr std::uint32_t kPersian = 0x04290429;
constexpr std::uint32_t kGerman = 0x04070407;
constexpr std::uint32_t kUkEnglish = 0x08090809;
constexpr std::uint32_t kUsDvorak = 0xF0020409;

// Records the focus events a widget is sent, before the window's own filter
// sees them (the filter installed last runs first).
class FocusReasonSpy : public QObject {
public:
    explicit FocusReasonSpy(QWidget* watched) : watched_(watched) { qApp->installEventFilter(this); }
    ~FocusReasonSpy() override { qApp->removeEventFilter(this); }
    std::vector<Qt::FocusReason> focusIn;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched_ && event->type() == QEvent::FocusIn)
            focusIn.push_back(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

private:
    QWidget* watched_;
};

enum class FocusBy { SetFocus, MouseClick, Tab, Backtab };

// A way the focus comes into a box, as a row of the tables below.
struct WayIn : NamedCase {
    FocusBy how;
};

// The pixels of the box's text colour where the box puts its cursor: in an
// empty box only the caret draws there; in one with text, more than without
// the caret.
int CaretInk(QLineEdit& box)
{
    const QImage image = box.grab().toImage();
    const QRect cursor = box.inputMethodQuery(Qt::ImCursorRectangle).toRect() & image.rect();
    const QRgb ink = box.palette().color(QPalette::Text).rgb();
    int pixels = 0;
    for (int y = cursor.top(); y <= cursor.bottom(); ++y)
        for (int x = cursor.left(); x <= cursor.right(); ++x)
            pixels += image.pixel(x, y) == ink ? 1 : 0;
    return pixels;
}

// A control of a window that a case table names before the window exists.
using ControlOf = QWidget* (*)(const FrmApplication&);

template <auto control>
QWidget* Control(const FrmApplication& w)
{
    return w.*control;
}

class WindowFocus : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A blinking caret would come and go with the clock.
        QApplication::setCursorFlashTime(0);
        InsertRows({{.id = 5,
                     .company = QStringLiteral("شرکت پخش البرز"),
                     .server = QStringLiteral("sql01.example.local"),
                     .database = QStringLiteral("Accounts2024"),
                     .user = QStringLiteral("report_user")}});
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        QApplication::setCursorFlashTime(flashTime_);
    }

    // A shown, active window whose focus rests on the check box, which has no
    // focus handling of its own.
    FrmApplication& StartShown()
    {
        FrmApplication& w = StartActive();
        Park(w);
        return w;
    }

    static void Park(FrmApplication& w)
    {
        w.chkDefaultDb->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w.chkDefaultDb);
    }

    // The window holds this very object, so the desktop's layouts can be
    // replaced, and their count of switches restarted, after start-up.
    void InstallLayouts(std::vector<std::uint32_t> ids, std::size_t activeIndex)
    {
        layouts = FakeKeyboardLayouts(std::move(ids), activeIndex);
    }

    static void GiveFocus(QWidget* widget, FocusBy how)
    {
        switch (how) {
        case FocusBy::SetFocus: widget->setFocus(); break;
        case FocusBy::MouseClick: QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); break;
        case FocusBy::Tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case FocusBy::Backtab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        }
    }

private:
    int flashTime_ = QApplication::cursorFlashTime();
};

// Each data box with the control before it in the tab order, and the one after.
struct SelectCase : NamedCase {
    QLineEdit* FrmApplication::*box;
    ControlOf before;
    ControlOf after;
};

const SelectCase kSelectCases[] = {
    {{"txtCompany_name"},
     &FrmApplication::txtCompany_name,
     Control<&FrmApplication::Toolbar1>,
     Control<&FrmApplication::txtServer_Name>},
    {{"txtServer_Name"},
     &FrmApplication::txtServer_Name,
     Control<&FrmApplication::txtCompany_name>,
     Control<&FrmApplication::txtDataBase_Name>},
    {{"txtDataBase_Name"},
     &FrmApplication::txtDataBase_Name,
     Control<&FrmApplication::txtServer_Name>,
     Control<&FrmApplication::chkDefaultDb>},
    {{"txtUser_Name"},
     &FrmApplication::txtUser_Name,
     Control<&FrmApplication::chkDefaultDb>,
     Control<&FrmApplication::txtUser_Password>},
    {{"txtUser_Password"},
     &FrmApplication::txtUser_Password,
     Control<&FrmApplication::txtUser_Name>,
     Control<&FrmApplication::Picture3>},
};

const WayIn kEveryWayIn[] = {
    {{"setFocus"}, FocusBy::SetFocus},
    {{"mouse_click"}, FocusBy::MouseClick},
    {{"Tab"}, FocusBy::Tab},
    {{"Shift_Tab"}, FocusBy::Backtab},
};

class WindowFocusSelect : public WindowFocus, public testing::WithParamInterface<std::tuple<WayIn, SelectCase>> {};

// A box whose text lies partly unselected after the focus came would have a
// typed character inserted instead of replacing the old value.
TEST_P(WindowFocusSelect, EveryDataBoxSelectsItsWholeTextHoweverItGetsTheFocus)
{
    const auto& [way, c] = GetParam();
    const FocusBy how = way.how;
    FrmApplication& w = StartShown();
    QLineEdit* box = w.*c.box;
    ASSERT_GE(box->text().size(), 3);
    QWidget* from = how == FocusBy::Tab ? c.before(w) : how == FocusBy::Backtab ? c.after(w) : w.chkDefaultDb;
    from->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), from);
    box->setCursorPosition(1);
    ASSERT_FALSE(box->hasSelectedText());

    GiveFocus(box, how);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectionLength(), box->text().size());
    // The password box selected the placeholder, never a real password.
    EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFocusSelect,
                         testing::Combine(testing::ValuesIn(kEveryWayIn), testing::ValuesIn(kSelectCases)), CaseName());

class WindowFocusCaret : public WindowFocus, public testing::WithParamInterface<std::tuple<WayIn, SelectCase>> {};

// The box itself is told that it has the focus: it shows its caret, so the
// user sees where typing goes.
TEST_P(WindowFocusCaret, AnEmptyBoxShowsItsCaretHoweverItGetsTheFocus)
{
    const auto& [way, c] = GetParam();
    const FocusBy how = way.how;
    FrmApplication& w = StartShown();
    QLineEdit* box = w.*c.box;
    box->clear();
    QWidget* from = how == FocusBy::Tab ? c.before(w) : how == FocusBy::Backtab ? c.after(w) : w.chkDefaultDb;
    from->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), from);
    ASSERT_EQ(CaretInk(*box), 0) << "a box without the focus drew a caret";

    GiveFocus(box, how);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_GT(CaretInk(*box), 0);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFocusCaret,
                         testing::Combine(testing::ValuesIn(kEveryWayIn), testing::ValuesIn(kSelectCases)), CaseName());

// Typing into a box just focused by a click replaces its value, as after Tab.
TEST_F(WindowFocus, TypingAfterAClickReplacesTheValue)
{
    FrmApplication& w = StartShown();
    QTest::mouseClick(w.txtServer_Name, Qt::LeftButton, {}, w.txtServer_Name->rect().center());
    // The event loop turns between the click and the first key.
    QCoreApplication::processEvents();
    QTest::keyClicks(w.txtServer_Name, QStringLiteral("sql02"));
    EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("sql02"));
}

// One step of a walk through the boxes: where the focus goes, and the layout
// and number of switches after it.
struct FocusStep {
    QLineEdit* FrmApplication::*box; // nullptr: the check box, which switches nothing
    std::uint32_t active;
    int switches;
};

struct LayoutCase : NamedCase {
    std::vector<std::uint32_t> layouts;
    std::size_t activeIndex;
    std::vector<FocusStep> steps;
};

const LayoutCase kLayoutCases[] = {
    {{"us_english_and_persian"},
     {kUsEnglish, kPersian},
     0,
     {{&FrmApplication::txtCompany_name, kPersian, 1},
      {&FrmApplication::txtServer_Name, kUsEnglish, 2},
      {&FrmApplication::txtDataBase_Name, kUsEnglish, 2},
      {&FrmApplication::txtUser_Name, kUsEnglish, 2},
      {&FrmApplication::txtUser_Password, kUsEnglish, 2},
      {&FrmApplication::txtCompany_name, kPersian, 3},
      {nullptr, kPersian, 3},
      {&FrmApplication::txtCompany_name, kPersian, 3},
      {&FrmApplication::txtUser_Password, kUsEnglish, 4},
      {&FrmApplication::txtServer_Name, kUsEnglish, 4}}},
    {{"persian_active_at_first"},
     {kUsEnglish, kPersian},
     1,
     {{&FrmApplication::txtCompany_name, kPersian, 0}, {&FrmApplication::txtUser_Name, kUsEnglish, 1}}},
    {{"only_us_english_the_company_box_steps_onto_the_same_layout"},
     {kUsEnglish},
     0,
     {{&FrmApplication::txtCompany_name, kUsEnglish, 1},
      {&FrmApplication::txtServer_Name, kUsEnglish, 1},
      {&FrmApplication::txtUser_Password, kUsEnglish, 1},
      {&FrmApplication::txtCompany_name, kUsEnglish, 2},
      {nullptr, kUsEnglish, 2},
      {&FrmApplication::txtCompany_name, kUsEnglish, 3}}},
    // One step back each time: the company box lands on German, and a
    // Latin box steps twice to get back to US English.
    {{"three_layouts"},
     {kUsEnglish, kPersian, kGerman},
     0,
     {{&FrmApplication::txtCompany_name, kGerman, 1},
      {&FrmApplication::txtServer_Name, kPersian, 2},
      {&FrmApplication::txtDataBase_Name, kUsEnglish, 3},
      {&FrmApplication::txtUser_Name, kUsEnglish, 3},
      {&FrmApplication::txtCompany_name, kGerman, 4}}},
    {{"uk_english_is_not_us_english"},
     {kUkEnglish, kUsEnglish},
     0,
     {{&FrmApplication::txtCompany_name, kUkEnglish, 0},
      {&FrmApplication::txtServer_Name, kUsEnglish, 1},
      {&FrmApplication::txtCompany_name, kUkEnglish, 2},
      {&FrmApplication::txtDataBase_Name, kUsEnglish, 3}}},
    {{"us_english_with_another_keyboard_is_not_us_english"},
     {kUsDvorak, kPersian},
     0,
     {{&FrmApplication::txtCompany_name, kUsDvorak, 0},
      {&FrmApplication::txtUser_Password, kPersian, 1},
      {&FrmApplication::txtUser_Name, kUsDvorak, 2}}},
};

const WayIn kClickOrSetFocus[] = {{{"setFocus"}, FocusBy::SetFocus}, {{"mouse_click"}, FocusBy::MouseClick}};

class WindowFocusLayout : public WindowFocus, public testing::WithParamInterface<std::tuple<WayIn, LayoutCase>> {};

TEST_P(WindowFocusLayout, EachBoxStepsBackOnlyWhenTheLayoutIsWrongForIt)
{
    const auto& [way, c] = GetParam();
    const FocusBy how = way.how;
    FrmApplication& w = StartShown();
    InstallLayouts(c.layouts, c.activeIndex);
    // Each step starts where the one before left the focus and the layout.
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const FocusStep& step = c.steps[i];
        QWidget* target = step.box ? w.*step.box : static_cast<QWidget*>(w.chkDefaultDb);
        GiveFocus(target, how);
        ASSERT_EQ(QApplication::focusWidget(), target);
        EXPECT_EQ(layouts.ActiveId(), step.active);
        EXPECT_EQ(layouts.ActivationCount(), step.switches);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFocusLayout,
                         testing::Combine(testing::ValuesIn(kClickOrSetFocus), testing::ValuesIn(kLayoutCases)),
                         CaseName());

// Tab and Shift+Tab through every tab stop: only the five boxes switch.
TEST_F(WindowFocus, TabbingAroundSwitchesOnlyOnTheBoxes)
{
    FrmApplication& w = StartShown();
    w.Toolbar1->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.Toolbar1);
    InstallLayouts({kUsEnglish, kPersian}, 0);
    const struct {
        FocusBy key;
        QWidget* reached;
        std::uint32_t active;
        int switches;
    } walk[] = {
        {FocusBy::Tab, w.txtCompany_name, kPersian, 1},    {FocusBy::Tab, w.txtServer_Name, kUsEnglish, 2},
        {FocusBy::Tab, w.txtDataBase_Name, kUsEnglish, 2}, {FocusBy::Tab, w.chkDefaultDb, kUsEnglish, 2},
        {FocusBy::Tab, w.txtUser_Name, kUsEnglish, 2},     {FocusBy::Tab, w.txtUser_Password, kUsEnglish, 2},
        {FocusBy::Tab, w.Picture3, kUsEnglish, 2},         {FocusBy::Tab, w.Toolbar1, kUsEnglish, 2},
        {FocusBy::Tab, w.txtCompany_name, kPersian, 3},    {FocusBy::Backtab, w.Toolbar1, kPersian, 3},
        {FocusBy::Backtab, w.Picture3, kPersian, 3},       {FocusBy::Backtab, w.txtUser_Password, kUsEnglish, 4},
        {FocusBy::Backtab, w.txtUser_Name, kUsEnglish, 4},
    };
    for (std::size_t i = 0; i < std::size(walk); ++i) {
        SCOPED_TRACE("key " + std::to_string(i + 1));
        GiveFocus(nullptr, walk[i].key);
        ASSERT_EQ(QApplication::focusWidget(), walk[i].reached);
        EXPECT_EQ(layouts.ActiveId(), walk[i].active);
        EXPECT_EQ(layouts.ActivationCount(), walk[i].switches);
    }
}

// A menu closing hands the focus back to the box the user was typing in:
// neither the caret nor the layout may move then.
TEST_F(WindowFocus, FocusBackFromAPopupIsLeftAlone)
{
    FrmApplication& w = StartShown();
    w.txtCompany_name->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(layouts.ActiveId(), kPersian);
    w.txtCompany_name->setCursorPosition(2);
    const int switches = layouts.ActivationCount();

    FocusReasonSpy spy(w.txtCompany_name);
    QMenu menu(&w);
    menu.addAction(QStringLiteral("x"));
    menu.popup(w.txtCompany_name->mapToGlobal(w.txtCompany_name->rect().center()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.close();
    QCoreApplication::processEvents();

    ASSERT_EQ(spy.focusIn, std::vector<Qt::FocusReason>{Qt::PopupFocusReason});
    EXPECT_EQ(QApplication::focusWidget(), w.txtCompany_name);
    EXPECT_FALSE(w.txtCompany_name->hasSelectedText());
    EXPECT_EQ(w.txtCompany_name->cursorPosition(), 2);
    EXPECT_EQ(layouts.ActiveId(), kPersian);
    EXPECT_EQ(layouts.ActivationCount(), switches);
}

// Coming back from another window is not entering the box afresh: what the
// user had half typed stays unselected, so the next key does not replace it;
// only the layout the other window left is put right.
TEST_F(WindowFocus, ReturningFromAnotherWindowKeepsTheTextAndMendsTheLayout)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    w.txtServer_Name->setCursorPosition(3);
    InstallLayouts({kUsEnglish, kPersian}, 1);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const int inkAway = CaretInk(*w.txtServer_Name);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    ASSERT_EQ(QApplication::focusWidget(), w.txtServer_Name);
    EXPECT_FALSE(w.txtServer_Name->hasSelectedText());
    EXPECT_EQ(w.txtServer_Name->cursorPosition(), 3);
    // The caret is back where the user left off.
    EXPECT_GT(CaretInk(*w.txtServer_Name), inkAway);
    EXPECT_EQ(layouts.ActiveId(), kUsEnglish);
    EXPECT_EQ(layouts.ActivationCount(), 1);

    // Entering the box again afterwards selects as ever.
    w.chkDefaultDb->setFocus(Qt::TabFocusReason);
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.txtServer_Name->selectionLength(), w.txtServer_Name->text().size());
}

} // namespace
} // namespace quorlan::test_support
