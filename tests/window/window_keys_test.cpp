#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <functional>

namespace quorlan::test_support {
namespace {

// Counts the key presses that reach one control after the window's preview.
class KeySpy : public QObject {
public:
    explicit KeySpy(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> pressed;
    // Runs as the control is about to get each press.
    std::function<void()> onPress;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            pressed.push_back(static_cast<QKeyEvent*>(event)->key());
            if (onPress)
                onPress();
        }
        return false;
    }
};

class WindowKeys : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(copies.isValid());
        developmentFolders = {copies.path()};
        InsertRows({{.id = 3, .company = QStringLiteral("a")},
                    {.id = 7, .company = QStringLiteral("b")},
                    {.id = 12, .company = QStringLiteral("c")}});
    }

    // A shown, active window with the focus in the company box.
    FrmApplication& StartShown()
    {
        FrmApplication& w = StartActive();
        w.txtCompany_name->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), w.txtCompany_name);
        return w;
    }

    QString CopyPath() const { return QDir(copies.path()).filePath(QStringLiteral("Vortaq.DLL")); }

    QTemporaryDir copies;
};

struct Chord : NamedCase {
    Qt::KeyboardModifiers modifiers;
};

const Chord kAnyModifiers[] = {
    {{"none"}, Qt::NoModifier},
    {{"shift"}, Qt::ShiftModifier},
    {{"ctrl"}, Qt::ControlModifier},
    {{"alt"}, Qt::AltModifier},
    {{"ctrl_shift_alt"}, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier},
};

class WindowKeysF4 : public WindowKeys, public testing::WithParamInterface<Chord> {};

// One step back from the newest row: run twice, it would land on Id 3.
TEST_P(WindowKeysF4, F4GoesBackOneRowWithAnyModifiers)
{
    FrmApplication& w = StartShown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, GetParam().modifiers);
    EXPECT_EQ(state.CurrentId, 7);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysF4, testing::ValuesIn(kAnyModifiers), CaseName());

TEST_F(WindowKeys, FunctionKeysRunTheirButtonsEvenWhenDisabled)
{
    FrmApplication& w = StartShown();
    w.Buttons(kPreviousButton).SetEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(state.CurrentId, 7);

    w.Buttons(kNextButton).SetEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
}

TEST_F(WindowKeys, F2StartsANewRow)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(state.CurrentId, 0);
    EXPECT_EQ(w.txtId->text(), QStringLiteral("13"));
    EXPECT_TRUE(w.txtCompany_name->text().isEmpty());
    EXPECT_EQ(w.chkDefaultDb->checkState(), Qt::Checked);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ReadRows().size(), 3u);
}

struct BoxOpenCase : NamedCase {
    // otherLine sits in a second window, not yet shown.
    void (*whileBoxOpen)(FrmApplication& w, QLineEdit& otherLine);
};

const BoxOpenCase kBoxOpenCases[] = {
    {{"key_released"}, [](FrmApplication&, QLineEdit&) { QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F3); }},
    {{"another_key_pressed_and_released"},
     [](FrmApplication&, QLineEdit&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift); }},
    {{"focus_moved"}, [](FrmApplication& w, QLineEdit&) { w.txtUser_Name->setFocus(Qt::OtherFocusReason); }},
    {{"second_window_shown"},
     [](FrmApplication&, QLineEdit& otherLine) {
         otherLine.window()->show();
         QTest::keyClick(&otherLine, Qt::Key_A);
         QTest::keyRelease(&otherLine, Qt::Key_F3);
     }},
};

class WindowKeysBoxOpen : public WindowKeys, public testing::WithParamInterface<BoxOpenCase> {
protected:
    void TearDown() override
    {
        boxes.onShow = nullptr;
        other.hide();
        WindowKeys::TearDown();
    }

    QWidget other;
    QLineEdit* otherLine = new QLineEdit(&other);
};

// What a person's keyboard does while a command's box is up reaches the
// program inside the box's own event loop; the key still runs its command once.
TEST_P(WindowKeysBoxOpen, AKeyWhoseCommandShowsABoxRunsItOnce)
{
    FrmApplication& w = StartShown();
    boxes.onShow = [&](const ShownMessageBox&) { GetParam().whileBoxOpen(w, *otherLine); };
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_F3);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysBoxOpen, testing::ValuesIn(kBoxOpenCases), CaseName());

// The save shows one box per run: a key offered to every parent still saves once.
TEST_F(WindowKeys, F3SavesOnce)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setText(QStringLiteral("sql02"));
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    EXPECT_EQ(ReadRow(12)->server, QStringLiteral("sql02"));
}

TEST_F(WindowKeys, EscapeShutsTheWindowDown)
{
    FrmApplication& w = StartShown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state.DbConnection.State(), 0);
    EXPECT_TRUE(QFile::exists(CopyPath()));
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

// One key with its modifiers.
struct KeyCase : NamedCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const KeyCase kOtherKeys[] = {
    {{"F6"}, Qt::Key_F6, Qt::NoModifier},         {{"F1"}, Qt::Key_F1, Qt::NoModifier},
    {{"F7"}, Qt::Key_F7, Qt::NoModifier},         {{"ctrl_F6"}, Qt::Key_F6, Qt::ControlModifier},
    {{"Tab"}, Qt::Key_Tab, Qt::NoModifier},       {{"ctrl_E"}, Qt::Key_E, Qt::ControlModifier},
    {{"Delete"}, Qt::Key_Delete, Qt::NoModifier},
};

class WindowKeysOther : public WindowKeys, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeysOther, OtherKeysRunNothing)
{
    const KeyCase& c = GetParam();
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.txtServer_Name, c.key, c.modifiers);
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.startedPaths.empty());
    EXPECT_EQ(ReadRows().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysOther, testing::ValuesIn(kOtherKeys), CaseName());

// The preview only looks: the focused box still gets every key.
TEST_F(WindowKeys, KeysStillReachTheFocusedBox)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    KeySpy spy(w.txtServer_Name);
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Return})
        QTest::keyClick(w.txtServer_Name, key);
    EXPECT_EQ(spy.pressed, (std::vector<int>{Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Return}));

    w.txtServer_Name->setText(QStringLiteral("ab"));
    w.txtServer_Name->setCursorPosition(2);
    QTest::keyClick(w.txtServer_Name, Qt::Key_X);
    EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("abx"));
}

// The window previews the key: its command has run when the box gets it.
TEST_F(WindowKeys, TheCommandRunsBeforeTheFocusedBoxSeesTheKey)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    KeySpy spy(w.txtServer_Name);
    std::vector<qint32> idWhenSeen;
    spy.onPress = [&] { idWhenSeen.push_back(state.CurrentId); };
    QTest::keyClick(w.windowHandle(), Qt::Key_F4);
    EXPECT_EQ(idWhenSeen, std::vector<qint32>{7});
}

// focusNextChild() is queued: the focus moves once the key has been handled.
TEST_F(WindowKeys, EnterMovesAlongTheTabOrderAndWraps)
{
    FrmApplication& w = StartShown();
    QWidget* const order[] = {w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name,
                              w.chkDefaultDb,    w.txtUser_Name,   w.txtUser_Password,
                              w.Picture3,        w.Toolbar1,       w.txtCompany_name};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), order[i]);
        const Qt::Key key = i % 2 == 0 ? Qt::Key_Return : Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), order[i]);
        // Qt Test's QTRY macros only return on failure here; GoogleTest must see it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == order[i + 1]; }, 2000));
        // Exactly one step per key.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), order[i + 1]);
    }
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(boxes.shown.empty());
}

const Chord kCtrlD[] = {
    {{"ctrl"}, Qt::ControlModifier},
    {{"ctrl_shift"}, Qt::ControlModifier | Qt::ShiftModifier},
};

class WindowKeysCtrlD : public WindowKeys, public testing::WithParamInterface<Chord> {};

// Answered No: the row stays, and the box it was typed into is not edited by the key.
TEST_P(WindowKeysCtrlD, CtrlDAsksOnceWithOrWithoutShift)
{
    FrmApplication& w = StartShown();
    w.txtCompany_name->setCursorPosition(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, GetParam().modifiers);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kDeleteQuestion});
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
    EXPECT_EQ(ReadRows().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysCtrlD, testing::ValuesIn(kCtrlD), CaseName());

TEST_F(WindowKeys, CtrlDAnsweredYesDeletesOnce)
{
    boxes.answers = {MsgAnswer::Yes};
    FrmApplication& w = StartShown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ShownTexts(), (QStringList{texts::kDeleteQuestion, texts::kDeleted}));
    EXPECT_FALSE(ReadRow(12).has_value());
    EXPECT_EQ(state.CurrentId, 7);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
}

const Chord kNotCtrlD[] = {
    {{"ctrl_alt"}, Qt::ControlModifier | Qt::AltModifier},
    {{"ctrl_meta"}, Qt::ControlModifier | Qt::MetaModifier},
    {{"alt"}, Qt::AltModifier},
    {{"shift"}, Qt::ShiftModifier},
    {{"none"}, Qt::NoModifier},
};

class WindowKeysNotCtrlD : public WindowKeys, public testing::WithParamInterface<Chord> {};

TEST_P(WindowKeysNotCtrlD, DWithAltOrMetaOrWithoutCtrlDeletesNothing)
{
    StartShown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, GetParam().modifiers);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ReadRows().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysNotCtrlD, testing::ValuesIn(kNotCtrlD), CaseName());

// One key event as the platform delivers it: QTest::keyPress would first
// press the modifiers themselves, Alt among them.
void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::simulateEvent(widget, true, key, modifiers, QString(), false);
}

void Release(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::simulateEvent(widget, false, key, modifiers, QString(), false);
}

struct CtrlAltCase : NamedCase {
    Qt::KeyboardModifiers altModifiers;
    bool ctrlFirst;
};

const CtrlAltCase kCtrlAltCases[] = {
    {{"alt_reported_with_ctrl_and_alt"}, Qt::ControlModifier | Qt::AltModifier, false},
    {{"ctrl_down_then_alt_with_ctrl_and_alt"}, Qt::ControlModifier | Qt::AltModifier, true},
    {{"ctrl_down_then_alt_with_ctrl_only"}, Qt::ControlModifier, true},
};

class WindowKeysCtrlAlt : public WindowKeys, public testing::WithParamInterface<CtrlAltCase> {};

// The Alt key going down while Ctrl is held, however the platform reports
// the modifiers of a modifier key's own press (X11 leaves Alt out).
TEST_P(WindowKeysCtrlAlt, CtrlAltStartsTheMainProgramAndEndsAtOnce)
{
    const CtrlAltCase& c = GetParam();
    StartShown();
    QWidget* focus = QApplication::focusWidget();
    if (c.ctrlFirst)
        Press(focus, Qt::Key_Control, Qt::NoModifier);
    Press(focus, Qt::Key_Alt, c.altModifiers);
    EXPECT_EQ(process.startedPaths, std::vector<QString>{QDir(programFolder).filePath(QStringLiteral("Harnwick.exe"))});
    EXPECT_EQ(process.exitCodes, std::vector<int>{0});
    // No shut-down: the connection stays open and nothing is copied.
    EXPECT_EQ(state.DbConnection.State(), 1);
    EXPECT_FALSE(QFile::exists(CopyPath()));
    EXPECT_TRUE(boxes.shown.empty());
    Release(focus, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    if (c.ctrlFirst)
        Release(focus, Qt::Key_Control, Qt::ControlModifier);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysCtrlAlt, testing::ValuesIn(kCtrlAltCases), CaseName());

const KeyCase kOtherChordsWithAlt[] = {
    {{"alt_then_ctrl"}, Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier},
    {{"alt_then_ctrl_reported_with_alt_only"}, Qt::Key_Control, Qt::AltModifier},
    {{"ctrl_shift_alt"}, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier},
    {{"ctrl_shift_then_alt_without_alt"}, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier},
    {{"ctrl_meta_alt"}, Qt::Key_Alt, Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier},
    {{"alt_alone"}, Qt::Key_Alt, Qt::AltModifier},
    {{"alt_alone_no_modifier"}, Qt::Key_Alt, Qt::NoModifier},
    {{"ctrl_alone"}, Qt::Key_Control, Qt::ControlModifier},
};

class WindowKeysOtherChords : public WindowKeys, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeysOtherChords, OtherChordsWithAltStartNothing)
{
    const KeyCase& c = GetParam();
    FrmApplication& w = StartShown();
    Press(QApplication::focusWidget(), c.key, c.modifiers);
    Release(QApplication::focusWidget(), c.key, c.modifiers);
    EXPECT_TRUE(process.startedPaths.empty());
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(state.DbConnection.State(), 1);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysOtherChords, testing::ValuesIn(kOtherChordsWithAlt), CaseName());

TEST_F(WindowKeys, MainProgramThatCannotStartEndsInTheErrorReport)
{
    process.startFailure = QStringLiteral("File not found: Harnwick.exe");
    StartShown();
    Press(QApplication::focusWidget(), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Run-time error '53':\n\nFile not found: Harnwick.exe"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    EXPECT_FALSE(QFile::exists(CopyPath()));
}

const KeyCase kKeysWhileALetterIsHeld[] = {
    {{"F4"}, Qt::Key_F4, Qt::NoModifier},
    {{"Return"}, Qt::Key_Return, Qt::NoModifier},
    {{"ctrl_D"}, Qt::Key_D, Qt::ControlModifier},
};

class WindowKeysLetterHeld : public WindowKeys, public testing::WithParamInterface<KeyCase> {};

// Through the platform's own delivery, where each new key event may reuse
// the previous one's memory: a key still held must not hide the next one.
TEST_P(WindowKeysLetterHeld, KeyPressedWhileALetterIsHeldStillActs)
{
    const KeyCase& c = GetParam();
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QWindow* platformWindow = w.windowHandle();
    ASSERT_NE(platformWindow, nullptr);
    QTest::keyPress(platformWindow, Qt::Key_A);
    QTest::keyPress(platformWindow, c.key, c.modifiers);
    if (c.key == Qt::Key_F4)
        EXPECT_EQ(state.CurrentId, 7);
    else if (c.key == Qt::Key_Return)
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.txtDataBase_Name; }, 2000));
    else
        EXPECT_EQ(ShownTexts(), QStringList{texts::kDeleteQuestion});
    QTest::keyRelease(platformWindow, c.key, c.modifiers);
    QTest::keyRelease(platformWindow, Qt::Key_A);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowKeysLetterHeld, testing::ValuesIn(kKeysWhileALetterIsHeld), CaseName());

// As the platform delivers them, keys reach the window itself while none of
// its controls has the focus; they run their commands there, once.
TEST_F(WindowKeys, KeysActWhileNoControlHasTheFocus)
{
    FrmApplication& w = StartShown();
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(w.focusWidget(), nullptr);
    QWindow* platformWindow = w.windowHandle();
    ASSERT_NE(platformWindow, nullptr);

    QTest::keyClick(platformWindow, Qt::Key_F4);
    EXPECT_EQ(state.CurrentId, 7);
    QTest::keyClick(platformWindow, Qt::Key_F3);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
}

TEST_F(WindowKeys, KeysOfOtherWindowsAreLeftAlone)
{
    FrmApplication& w = Start();
    w.show();
    QWidget other;
    auto* line = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    line->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), line);

    QTest::keyClick(line, Qt::Key_F4);
    QTest::keyClick(line, Qt::Key_D, Qt::ControlModifier);
    QTest::keyPress(line, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(line, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(line, Qt::Key_Escape);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.startedPaths.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), line);
}

} // namespace
} // namespace quorlan::test_support
