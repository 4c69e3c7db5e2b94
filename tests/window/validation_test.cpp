/*
 * Edits the boxes of a live window and checks what its validation does: the message shown, where
 * the focus ends, and that texts, state and stored rows stay as they were. The fixture stores rows
 * 3 and 7, and a hook notes the focused widget whenever a message box is shown. StartShown then
 * opens the window and clears those records. Tables of cases run check_Save directly or through
 * the Save button, and single tests cover the placeholder and a successful save. The focus must be
 * on the check box before each check, because ExpectRefused compares against it.
 */
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace quorlan::test_support {
namespace {

using Box = QLineEdit* FrmApplication::*;
using Edit = std::function<void(FrmApplication&)>;

// Equal only when both lists hold the same rows in the same order, the password included.
bool SameRows(const std::vector<ConfigRow>& a, const std::vector<ConfigRow>& b)
{
    // Without this, a shorter second list would be read past its end below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const ConfigRow& x = a[i];
        const ConfigRow& y = b[i];
        if (x.id != y.id || x.company != y.company || x.server != y.server || x.database != y.database
            || x.type != y.type || x.user != y.user || x.password != y.password || x.defaultDb != y.defaultDb)
            return false;
    }
    return true;
}

class WindowValidation : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // An empty stored password: the placeholder alone must count as filled.
        InsertRows({{.id = 3, .company = QStringLiteral("three"), .password = QStringLiteral("pw-3")},
                    {.id = 7, .company = QStringLiteral("seven"), .password = QString()}});
        // Sampled while the message is up; once the call returns, the focus may already have moved
        // to the refused box.
        boxes.onShow = [this](const ShownMessageBox&) { focusWhileShown = QApplication::focusWidget(); };
    }

    // A shown, active window on row 7, the focus on the check box, which
    // no test moves it to.
    FrmApplication& StartShown()
    {
        FrmApplication& w = StartActive();
        w.chkDefaultDb->setFocus(Qt::TabFocusReason);
        // EXPECT because the function returns a reference, and ASSERT needs a void function.
        EXPECT_EQ(QApplication::focusWidget(), w.chkDefaultDb);
        // Drops what opening the window may have recorded, so later counts hold only the test's
        // own messages.
        boxes.shown.clear();
        focusWhileShown = nullptr;
        return w;
    }

    // What check_Save may not change.
    QStringList Snapshot() const
    {
        const FrmApplication& w = *window;
        QStringList texts;
        for (const QLineEdit* box : {w.txtId, w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name,
                                     w.txtDataBase_Type, w.txtUser_Name, w.txtUser_Password})
            texts << box->text();
        // Beside the texts, this catches a check that resets the changed flag, the stored password
        // or the current row without any box showing it.
        texts << QString::number(w.PasswordChanged) << w.StoredPassword << QString::number(state.CurrentId);
        return texts;
    }

    // One refusal: its message alone, as information with OK, the focus
    // moved only after the box was closed.
    void ExpectRefused(const QString& message, QWidget* focusAfter)
    {
        // Asserted before front() is called, which is undefined on an empty list. A failure leaves
        // this helper only, and the calling test goes on.
        ASSERT_EQ(boxes.shown.size(), 1u);
        const ShownMessageBox& box = boxes.shown.front();
        EXPECT_EQ(box.text, message);
        EXPECT_EQ(box.title, state.MsgTitle);
        EXPECT_EQ(box.icon, MsgIcon::Information);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        // Still the check box while the message was up, so the move to the refused box came after
        // it was closed.
        EXPECT_EQ(focusWhileShown, window->chkDefaultDb);
        EXPECT_EQ(QApplication::focusWidget(), focusAfter);
    }

    // The focused widget at the last message box, or null when none has been shown since
    // StartShown.
    QWidget* focusWhileShown = nullptr;
};

struct CheckCase : NamedCase {
    Edit edit;
    QString message; // empty: every check passes
    Box focus; // nullptr: the focus stays where it was
};

// Types the text key by key; QTest::keyClicks takes ASCII only.
void Type(QWidget* widget, const QString& text)
{
    // For Latin letters the upper-case code is Qt's key code: 'a' is sent as 0x41, Key_A. The text
    // sent along is what the box inserts, so other scripts work too.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

Edit SetText(Box box, const QString& text)
{
    // The box is a pointer to a member, so the case tables can name it before any window exists;
    // it is resolved when the edit runs.
    return [box, text](FrmApplication& w) { (w.*box)->setText(text); };
}

Edit Both(Edit first, Edit second)
{
    // Holds copies of both edits and runs them in the order given.
    return [first, second](FrmApplication& w) {
        first(w);
        second(w);
    };
}

// This and kClearAll must stay above the case table, since objects in one file are initialised in
// the order they are defined.
const QString kSpaces = QStringLiteral("   ");

const Edit kClearAll = [](FrmApplication& w) {
    for (QLineEdit* box : {w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name, w.txtDataBase_Type, w.txtUser_Name,
                           w.txtUser_Password})
        box->clear();
};

// Cases with two faults pin the order of the checks: company, server, database, connection type,
// user name, password, and the code page after the empty boxes. They also pin what counts as
// empty. Spaces are refused for company, server, user name and password but pass for database and
// connection type, and a tab passes as a company. Of these refusals, those for connection type,
// user name and password leave the focus alone, as does a disabled company box.
const CheckCase kCheckCases[] = {
    {{"row_as_loaded_empty_stored_password"}, [](FrmApplication&) {}, QString(), nullptr},
    {{"every_box_empty"}, kClearAll, texts::kEnterCompany, &FrmApplication::txtCompany_name},
    {{"company_empty"},
     SetText(&FrmApplication::txtCompany_name, QString()),
     texts::kEnterCompany,
     &FrmApplication::txtCompany_name},
    {{"company_spaces"},
     SetText(&FrmApplication::txtCompany_name, kSpaces),
     texts::kEnterCompany,
     &FrmApplication::txtCompany_name},
    {{"company_tab_is_content"}, SetText(&FrmApplication::txtCompany_name, QStringLiteral("\t")), QString(), nullptr},
    {{"company_empty_and_disabled_focus_stays"},
     Both(SetText(&FrmApplication::txtCompany_name, kSpaces),
          [](FrmApplication& w) { w.txtCompany_name->setEnabled(false); }),
     texts::kEnterCompany,
     nullptr},
    {{"server_spaces_database_empty"},
     Both(SetText(&FrmApplication::txtServer_Name, kSpaces), SetText(&FrmApplication::txtDataBase_Name, QString())),
     texts::kEnterServer,
     &FrmApplication::txtServer_Name},
    {{"database_empty_type_empty"},
     Both(SetText(&FrmApplication::txtDataBase_Name, QString()), SetText(&FrmApplication::txtDataBase_Type, QString())),
     texts::kEnterDatabase,
     &FrmApplication::txtDataBase_Name},
    {{"database_spaces_pass"}, SetText(&FrmApplication::txtDataBase_Name, kSpaces), QString(), nullptr},
    {{"type_empty_user_empty"},
     Both(SetText(&FrmApplication::txtDataBase_Type, QString()), SetText(&FrmApplication::txtUser_Name, QString())),
     texts::kEnterConnectionType,
     nullptr},
    {{"type_spaces_pass"}, SetText(&FrmApplication::txtDataBase_Type, kSpaces), QString(), nullptr},
    {{"user_spaces_password_empty"},
     Both(SetText(&FrmApplication::txtUser_Name, kSpaces), SetText(&FrmApplication::txtUser_Password, QString())),
     texts::kEnterUserName,
     nullptr},
    {{"password_empty"}, SetText(&FrmApplication::txtUser_Password, QString()), texts::kEnterPassword, nullptr},
    {{"password_spaces"}, SetText(&FrmApplication::txtUser_Password, kSpaces), texts::kEnterPassword, nullptr},
    {{"company_empty_before_a_password_outside_the_code_page"},
     Both(SetText(&FrmApplication::txtUser_Password, QStringLiteral(u"\u06CC")),
          SetText(&FrmApplication::txtCompany_name, QString())),
     texts::kEnterCompany,
     &FrmApplication::txtCompany_name},
};

class WindowValidationCheck : public WindowValidation, public testing::WithParamInterface<CheckCase> {};

TEST_P(WindowValidationCheck, ReportsTheFirstEmptyBox)
{
    const CheckCase& c = GetParam();
    FrmApplication& w = StartShown();
    c.edit(w);
    // Taken after the edit, so that a difference later can come only from check_Save.
    const QStringList before = Snapshot();

    const bool passed = w.check_Save();

    EXPECT_EQ(passed, c.message.isEmpty());
    if (c.message.isEmpty()) {
        EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w.chkDefaultDb);
    } else {
        // A null member pointer must not be applied to the window, hence the condition. The cast
        // gives both of its branches one type.
        ExpectRefused(c.message, c.focus ? static_cast<QWidget*>(w.*c.focus) : w.chkDefaultDb);
    }
    // Compared inside EXPECT_TRUE, so a failure reports just false and does not print the
    // passwords in the snapshot.
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, WindowValidationCheck, testing::ValuesIn(kCheckCases), CaseName());

struct CodePageCase : NamedCase {
    QString password;
    bool typed; // keys typed into the box, else written by the program
    bool storable;
};

const CodePageCase kCodePageCases[] = {
    {{"persian_yeh_typed"}, QStringLiteral(u"pass\u06CC"), true, false},
    {{"persian_digit_written"}, QStringLiteral(u"\u06F1234"), false, false},
    {{"persian_digit_amid_spaces"}, QStringLiteral(u"  a\u06F1b  "), false, false},
    {{"arabic_yeh_typed"}, QStringLiteral(u"\u064A\u0627\u0631"), true, true},
    {{"latin_typed"}, QStringLiteral("Secret-9"), true, true},
    {{"keheh_and_arabic_yeh_written"}, QStringLiteral(u"\u06A9\u064A"), false, true},
};

class WindowValidationCodePage : public WindowValidation, public testing::WithParamInterface<CodePageCase> {};

// Scrambling goes through Windows-1256: a typed character without a code
// there would be stored as '?'.
TEST_P(WindowValidationCodePage, TypedPasswordMustFitTheCodePage)
{
    const CodePageCase& c = GetParam();
    FrmApplication& w = StartShown();
    if (c.typed) {
        // Selected first so that the typing replaces the box's text; otherwise the keys would be
        // added to it.
        w.txtUser_Password->selectAll();
        Type(w.txtUser_Password, c.password);
    } else {
        w.txtUser_Password->setText(c.password);
    }
    // Makes sure each character arrived, so that the verdict below is about this password and not
    // a part of it.
    ASSERT_TRUE(w.txtUser_Password->text() == c.password);
    // Holds for typed and for written text: the box's content now counts as a password and no
    // longer as the placeholder.
    ASSERT_EQ(w.PasswordChanged, VbTrue);
    boxes.shown.clear();
    focusWhileShown = nullptr;
    // ExpectRefused expects the check box to have the focus while the message is up.
    w.chkDefaultDb->setFocus(Qt::TabFocusReason);
    const QStringList before = Snapshot();

    EXPECT_EQ(w.check_Save(), c.storable);
    if (c.storable)
        EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'|').toStdString();
    else
        ExpectRefused(texts::kPasswordNotStorable, w.txtUser_Password);
    EXPECT_TRUE(Snapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowValidationCodePage, testing::ValuesIn(kCodePageCases), CaseName());

// The placeholder is what the box shows, not a password: a deployment may
// pick one outside the code page, and an untouched row still saves with
// its stored password.
TEST_F(WindowValidation, UntouchedPlaceholderIsNoPassword)
{
    // Set before the window opens. Each character is U+06CC, which the code page lacks, so a check
    // that judged the box's text without asking whether it was changed would refuse this row.
    settings.PasswordPlaceholder = QString(DeploymentSettings::kPlaceholderLength, QChar(0x06CC));
    const std::optional<ConfigRow> before = ReadRow(3);
    FrmApplication& w = StartShown();
    // Steps from row 7 back to row 3, the one with a stored password to lose: "pw-3", where row 7
    // has an empty one.
    w.Toolbar1_ButtonClick(&w.Buttons(kPreviousButton));
    ASSERT_EQ(state.CurrentId, 3);
    boxes.shown.clear();
    EXPECT_TRUE(w.check_Save());
    EXPECT_TRUE(boxes.shown.empty());

    w.Toolbar1_ButtonClick(&w.Buttons(kSaveButton));
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    // Asserted before the optional is dereferenced below.
    ASSERT_TRUE(before);
    EXPECT_TRUE(ReadRow(3)->password == before->password);
}

struct RefusedSaveCase : NamedCase {
    Edit edit;
    QString message;
    Box focus;
    // The current row expected after the refusal: 0 for a new row not yet saved, 7 for the loaded
    // one.
    qint64 currentId;
};

// One refusal from each kind of check, reached by a new row, by spaces, by a cleared password and
// by one the code page cannot hold.
const RefusedSaveCase kRefusedSaveCases[] = {
    {{"new_row_company_left_empty"},
     [](FrmApplication& w) { w.Toolbar1_ButtonClick(&w.Buttons(kNewButton)); },
     texts::kEnterCompany,
     &FrmApplication::txtCompany_name,
     0},
    {{"server_of_spaces"},
     SetText(&FrmApplication::txtServer_Name, QStringLiteral("  ")),
     texts::kEnterServer,
     &FrmApplication::txtServer_Name,
     7},
    {{"password_cleared"}, SetText(&FrmApplication::txtUser_Password, QString()), texts::kEnterPassword, nullptr, 7},
    {{"password_with_persian_yeh"},
     SetText(&FrmApplication::txtUser_Password, QStringLiteral(u"ab\u06CC")),
     texts::kPasswordNotStorable,
     &FrmApplication::txtUser_Password,
     7},
};

class WindowValidationRefusedSave : public WindowValidation, public testing::WithParamInterface<RefusedSaveCase> {};

// Through the Save button: a refusal writes nothing and leaves the boxes as
// the user left them, the placeholder included.
TEST_P(WindowValidationRefusedSave, RefusedSaveWritesNothing)
{
    const RefusedSaveCase& c = GetParam();
    // Read before the window opens, so a write at any step up to the refusal shows up as a
    // difference.
    const std::vector<ConfigRow> rows = ReadRows();
    FrmApplication& w = StartShown();
    c.edit(w);
    // The edit may be a click on New, which can move the focus or show a message, so both are
    // reset just before Save.
    w.chkDefaultDb->setFocus(Qt::TabFocusReason);
    boxes.shown.clear();
    const QString passwordBox = w.txtUser_Password->text();
    const qint16 changed = w.PasswordChanged;

    w.Toolbar1_ButtonClick(&w.Buttons(kSaveButton));

    ExpectRefused(c.message, c.focus ? static_cast<QWidget*>(w.*c.focus) : w.chkDefaultDb);
    EXPECT_TRUE(SameRows(ReadRows(), rows));
    EXPECT_EQ(state.CurrentId, c.currentId);
    EXPECT_TRUE(w.txtUser_Password->text() == passwordBox);
    EXPECT_EQ(w.PasswordChanged, changed);
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, WindowValidationRefusedSave, testing::ValuesIn(kRefusedSaveCases), CaseName());

// A Windows-1256 Persian password is saved and reads back unchanged.
TEST_F(WindowValidation, StorablePersianPasswordIsSaved)
{
    // Uses the Arabic yeh U+064A and the keheh U+06A9, both in Windows-1256. With the Persian yeh
    // U+06CC the save would be refused.
    const QString typed = QStringLiteral(u"\u0631\u0645\u0632\u064A\u06A9");
    FrmApplication& w = StartShown();
    w.txtUser_Password->selectAll();
    Type(w.txtUser_Password, typed);
    w.Toolbar1_ButtonClick(&w.Buttons(kSaveButton));
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    const std::optional<ConfigRow> saved = ReadRow(7);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->password == typed);
    // After the save the box is back to the placeholder, so the password itself is checked in the
    // stored row above.
    EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
}

} // namespace
} // namespace quorlan::test_support
