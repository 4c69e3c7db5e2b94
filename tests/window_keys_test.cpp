#include "window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <functional>

namespace quorlan::testing {
namespace {

// Counts the key presses that reach one control after the window's preview.
class KeySpy : public QObject {
public:
    explicit KeySpy(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> pressed;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            pressed.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

// The Ids have gaps, so moving by rows differs from counting Ids: one step back from 12 is 7, a
// second is 3. The window is not started in SetUp, which lets a test prepare answers or a start
// failure first.
class WindowKeys : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(copies.isValid());
        // Points the copy made at shut-down to a temporary folder, so Escape writes nothing
        // outside the test.
        developmentFolders = {copies.path()};
        InsertRows({{.id = 3, .company = QStringLiteral("a")},
                    {.id = 7, .company = QStringLiteral("b")},
                    {.id = 12, .company = QStringLiteral("c")}});
    }

    // A shown, active window with the focus in the company box.
    FrmApplication& StartShown()
    {
        FrmApplication& w = StartActive();
        // Most tests send their keys to QApplication::focusWidget(), so a control must hold the
        // focus before the first key goes out.
        w.txtCompany_name->setFocus(Qt::TabFocusReason);
        // An ASSERT macro returns without a value and does not compile in a function that returns
        // a reference, so this check cannot stop the test.
        EXPECT_EQ(QApplication::focusWidget(), w.txtCompany_name);
        return w;
    }

    // Whether this file exists tells a shut-down, which copies it, from an exit that skips the
    // shut-down.
    QString CopyPath() const { return QDir(copies.path()).filePath(QStringLiteral("Vortaq.DLL")); }

    // New for each test and deleted with it, so a copy left by one test cannot satisfy the check
    // of another.
    QTemporaryDir copies;
};

struct Chord {
    const char* name;
    Qt::KeyboardModifiers modifiers;
};

const Chord kAnyModifiers[] = {
    {"none", Qt::NoModifier},
    {"shift", Qt::ShiftModifier},
    {"ctrl", Qt::ControlModifier},
    {"alt", Qt::AltModifier},
    {"ctrl+shift+alt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier},
};

// One step back from the newest row: run twice, it would land on Id 3.
TEST_F(WindowKeys, F4GoesBackOneRowWithAnyModifiers)
{
    for (const Chord& chord : kAnyModifiers) {
        SCOPED_TRACE(chord.name);
        FrmApplication& w = StartShown();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, chord.modifiers);
        EXPECT_EQ(state.CurrentId, 7);
        EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
        EXPECT_TRUE(boxes.shown.empty());
        window.reset();
    }
}

TEST_F(WindowKeys, FunctionKeysRunTheirButtonsEvenWhenDisabled)
{
    FrmApplication& w = StartShown();
    w.Buttons(4).SetEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(state.CurrentId, 7);

    w.Buttons(5).SetEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
}

TEST_F(WindowKeys, F2StartsANewRow)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // Id 0 marks a row not saved yet, while the box already offers 13, one past the highest Id.
    // The table still has three rows at the end, since nothing is written before a save.
    EXPECT_EQ(state.CurrentId, 0);
    EXPECT_EQ(w.txtId->text(), QStringLiteral("13"));
    EXPECT_TRUE(w.txtCompany_name->text().isEmpty());
    EXPECT_EQ(w.chkDefaultDb->checkState(), Qt::Checked);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ReadRows().size(), 3u);
}

// What a person's keyboard does while a command's box is up reaches the
// program inside the box's own event loop; the key still runs its command once.
TEST_F(WindowKeys, AKeyWhoseCommandShowsABoxRunsItOnce)
{
    QWidget other;
    auto* otherLine = new QLineEdit(&other);
    const struct {
        const char* name;
        std::function<void(FrmApplication&)> whileBoxOpen;
    } cases[] = {
        {"key released", [](FrmApplication&) { QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F3); }},
        {"another key pressed and released",
         [](FrmApplication&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift); }},
        {"focus moved", [](FrmApplication& w) { w.txtUser_Name->setFocus(Qt::OtherFocusReason); }},
        {"second window shown",
         [&](FrmApplication&) {
             other.show();
             QTest::keyClick(otherLine, Qt::Key_A);
             QTest::keyRelease(otherLine, Qt::Key_F3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        FrmApplication& w = StartShown();
        boxes.onShow = [&](const ShownMessageBox&) { c.whileBoxOpen(w); };
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_F3);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
        boxes.onShow = nullptr;
        other.hide();
        window.reset();
    }
}

// The save shows one box per run: a key offered to every parent still saves once.
TEST_F(WindowKeys, F3SavesOnce)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setText(QStringLiteral("sql02"));
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    // Read back from the table, so a box shown without a write would not pass.
    EXPECT_EQ(ReadRow(12)->server, QStringLiteral("sql02"));
}

// Escape takes the full shut-down: the window is hidden, the connection closed (state 0) and the
// copy made. No exit code is recorded, unlike with Ctrl+Alt, which exits at once and copies
// nothing.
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

TEST_F(WindowKeys, OtherKeysRunNothing)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"F6", Qt::Key_F6, Qt::NoModifier},   {"F1", Qt::Key_F1, Qt::NoModifier},
        {"F7", Qt::Key_F7, Qt::NoModifier},   {"ctrl+F6", Qt::Key_F6, Qt::ControlModifier},
        {"Tab", Qt::Key_Tab, Qt::NoModifier}, {"ctrl+E", Qt::Key_E, Qt::ControlModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
    };
    FrmApplication& w = StartShown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(w.txtServer_Name, c.key, c.modifiers);
        EXPECT_EQ(state.CurrentId, 12);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(process.startedPaths.empty());
    }
    EXPECT_EQ(ReadRows().size(), 3u);
}

// The preview only looks: the focused box still gets every key.
TEST_F(WindowKeys, KeysStillReachTheFocusedBox)
{
    FrmApplication& w = StartShown();
    w.txtServer_Name->setFocus(Qt::TabFocusReason);
    KeySpy spy(w.txtServer_Name);
    // Sent to the box by name rather than to the focus widget, since Return moves the focus on. F6
    // runs no command; the other three do, and they must arrive just the same.
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Return})
        QTest::keyClick(w.txtServer_Name, key);
    // The whole list is compared, so a swallowed key and one delivered twice both fail.
    EXPECT_EQ(spy.pressed, (std::vector<int>{Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Return}));

    w.txtServer_Name->setText(QStringLiteral("ab"));
    w.txtServer_Name->setCursorPosition(2);
    QTest::keyClick(w.txtServer_Name, Qt::Key_X);
    EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("abx"));
}

// focusNextChild() is queued: the focus moves once the key has been handled.
TEST_F(WindowKeys, EnterMovesAlongTheTabOrderAndWraps)
{
    FrmApplication& w = StartShown();
    // Nine entries make eight steps; the company box stands at both ends so that the last step
    // checks the wrap.
    QWidget* const order[] = {w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name, w.chkDefaultDb,
                              w.txtUser_Name,    w.txtUser_Password, w.Picture3,       w.Toolbar1,
                              w.txtCompany_name};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), order[i]);
        // Even steps use Return and odd ones the keypad's Enter, which carries the keypad modifier
        // on a real keyboard. Both must move the focus alike.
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
    // Enter also passed through the check box, the picture and the toolbar; the unchanged row and
    // the lack of boxes show that it ran no command there.
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WindowKeys, CtrlDDeletesOnceWithOrWithoutShift)
{
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                            Qt::ControlModifier | Qt::ShiftModifier}) {
        SCOPED_TRACE(modifiers.toInt());
        boxes.shown.clear();
        FrmApplication& w = StartShown();
        // No: the row stays, and the box it was typed into is not edited by the key.
        w.txtCompany_name->setCursorPosition(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, modifiers);
        EXPECT_EQ(ShownTexts(), QStringList{texts::kDeleteQuestion});
        EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("c"));
        EXPECT_EQ(ReadRows().size(), 3u);
        window.reset();
    }

    boxes.shown.clear();
    boxes.answers = {MsgAnswer::Yes};
    FrmApplication& w = StartShown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ShownTexts(), (QStringList{texts::kDeleteQuestion, texts::kDeleted}));
    EXPECT_FALSE(ReadRow(12).has_value());
    EXPECT_EQ(state.CurrentId, 7);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
}

TEST_F(WindowKeys, DWithAltOrMetaOrWithoutCtrlDeletesNothing)
{
    const Chord cases[] = {
        {"ctrl+alt", Qt::ControlModifier | Qt::AltModifier},
        {"ctrl+meta", Qt::ControlModifier | Qt::MetaModifier},
        {"alt", Qt::AltModifier},
        {"shift", Qt::ShiftModifier},
        {"none", Qt::NoModifier},
    };
    StartShown();
    for (const Chord& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, c.modifiers);
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_EQ(ReadRows().size(), 3u);
}

// One key event as the platform delivers it: QTest::keyPress would first
// press the modifiers themselves, Alt among them.
void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers are passed on exactly as given, with no text and no auto-repeat, so a case can
    // describe a press whose own modifier is not reported.
    QTest::simulateEvent(widget, true, key, modifiers, QString(), false);
}

void Release(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::simulateEvent(widget, false, key, modifiers, QString(), false);
}

// The Alt key going down while Ctrl is held, however the platform reports
// the modifiers of a modifier key's own press (X11 leaves Alt out).
TEST_F(WindowKeys, CtrlAltStartsTheMainProgramAndEndsAtOnce)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers altModifiers;
        bool ctrlFirst;
    } cases[] = {
        {"alt reported with ctrl and alt", Qt::ControlModifier | Qt::AltModifier, false},
        {"ctrl down, then alt with ctrl and alt", Qt::ControlModifier | Qt::AltModifier, true},
        {"ctrl down, then alt with ctrl only", Qt::ControlModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        process.startedPaths.clear();
        process.exitCodes.clear();
        StartShown();
        QWidget* focus = QApplication::focusWidget();
        if (c.ctrlFirst)
            Press(focus, Qt::Key_Control, Qt::NoModifier);
        Press(focus, Qt::Key_Alt, c.altModifiers);
        EXPECT_EQ(process.startedPaths,
                  std::vector<QString>{QDir(programFolder).filePath(QStringLiteral("Harnwick.exe"))});
        EXPECT_EQ(process.exitCodes, std::vector<int>{0});
        // No shut-down: the connection stays open and nothing is copied.
        EXPECT_EQ(state.DbConnection.State(), 1);
        EXPECT_FALSE(QFile::exists(CopyPath()));
        EXPECT_TRUE(boxes.shown.empty());
        Release(focus, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        if (c.ctrlFirst)
            Release(focus, Qt::Key_Control, Qt::ControlModifier);
        window.reset();
    }
}

TEST_F(WindowKeys, OtherChordsWithAltStartNothing)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"alt, then ctrl", Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier},
        {"alt, then ctrl reported with alt only", Qt::Key_Control, Qt::AltModifier},
        {"ctrl+shift+alt", Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier},
        {"ctrl+shift, then alt without alt", Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier},
        {"ctrl+meta+alt", Qt::Key_Alt, Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier},
        {"alt alone", Qt::Key_Alt, Qt::AltModifier},
        {"alt alone, no modifier", Qt::Key_Alt, Qt::NoModifier},
        {"ctrl alone", Qt::Key_Control, Qt::ControlModifier},
    };
    FrmApplication& w = StartShown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(QApplication::focusWidget(), c.key, c.modifiers);
        Release(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_TRUE(process.startedPaths.empty());
        EXPECT_TRUE(process.exitCodes.empty());
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(state.DbConnection.State(), 1);
}

TEST_F(WindowKeys, MainProgramThatCannotStartEndsInTheErrorReport)
{
    // Set before the chord is pressed, so the attempt to start the program fails with this text,
    // which the error box then repeats under its heading.
    process.startFailure = QStringLiteral("File not found: Harnwick.exe");
    StartShown();
    Press(QApplication::focusWidget(), Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Run-time error '53':\n\nFile not found: Harnwick.exe"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
    // The single code 1 shows that the normal exit with 0 was not reached after the failed start.
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    EXPECT_FALSE(QFile::exists(CopyPath()));
}

// Through the platform's own delivery, where each new key event may reuse
// the previous one's memory: a key still held must not hide the next one.
TEST_F(WindowKeys, KeyPressedWhileALetterIsHeldStillActs)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"F4", Qt::Key_F4, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"ctrl+D", Qt::Key_D, Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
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
        window.reset();
    }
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

    // These keys all act in the main window and would leave a trace: another row, a question box,
    // a started program, a hidden window or a moved focus.
    QTest::keyClick(line, Qt::Key_F4);
    QTest::keyClick(line, Qt::Key_D, Qt::ControlModifier);
    QTest::keyPress(line, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(line, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(line, Qt::Key_Escape);
    QTest::keyClick(line, Qt::Key_Return);
    // Lets work queued by the keys, such as a focus move after Return, run before the checks.
    QCoreApplication::processEvents();

    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(process.startedPaths.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), line);
}

} // namespace
} // namespace quorlan::testing
