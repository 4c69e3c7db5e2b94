/*
 * These tests move values between tagged controls and a row of the Config table, in both
 * directions. Most insert a row through a raw connection, open a Recordset on it, load or save the
 * form, and then read the controls or the table again. SmallForm supplies the controls, and a
 * control's tag names the field it is bound to. Failed loads are caught as an AppError, while
 * failed saves return false and report through a recorded message box. The last tests repeat
 * clearing, loading and saving on the application's real window.
 */
#include "binding/controls.h"
#include "binding/form_binding.h"
#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/fake_message_boxes.h"
#include "store/password_scrambling.h"
#include "store_fixture.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace quorlan {
namespace {

using testing_support::CatchAppError;
using testing_support::RawDatabase;
using testing_support::StoreFixture;

// Load, save and the expected scrambled values must all use the same key, or the password checks
// could not match.
constexpr quint8 kKey = 0x5C;
const QString kTitle = QStringLiteral("Settings");

// A small bound form: the key, two text fields, the password and the flag,
// plus a label and a combo box that binding leaves alone.
struct SmallForm {
    SmallForm()
    {
        id = Box("Id");
        company = Box("Company_name");
        server = Box("Server_Name");
        password = Box("User_Password");
        flag = new QCheckBox(&widget);
        SetTag(flag, QStringLiteral("DefaultDb"));
        label = new QLabel(QStringLiteral("caption"), &widget);
        combo = new QComboBox(&widget);
        combo->setEditable(true);
        // The combo box is editable and filled so that ClearTextBoxes has a text to empty, while
        // the load tests can see that it was left alone.
        combo->setEditText(QStringLiteral("combo"));
        controls = {label, id, company, server, password, flag, combo};
    }

    QLineEdit* Box(const char* tag)
    {
        // The parent widget owns each control, so the plain pointers need no delete and stay valid
        // as long as the form does.
        auto* box = new QLineEdit(&widget);
        SetTag(box, QLatin1String(tag));
        return box;
    }

    QWidget widget;
    QLineEdit* id;
    QLineEdit* company;
    QLineEdit* server;
    QLineEdit* password;
    QCheckBox* flag;
    QLabel* label;
    QComboBox* combo;
    ControlCollection controls;
};

// ---- NullToDefault ----

struct NullCase {
    const char* name;
    Variant value;
    // Decides what a null becomes: empty text for 1, the number zero for 0 and 2. Other values
    // ignore it.
    quint8 kind;
    Variant expected;
};

TEST(NullToDefault, ReplacesOnlyNull)
{
    // A default-built Variant is empty, which is not the same as null, so it passes through
    // unchanged even with kind 1.
    const NullCase cases[] = {
        {"null kind 1 is empty text", Variant::Null(), 1, Variant(QString())},
        {"null kind 0 is zero", Variant::Null(), 0, Variant(0)},
        {"null kind 2 is zero", Variant::Null(), 2, Variant(0)},
        {"text kind 0", Variant(QStringLiteral("abc")), 0, Variant(QStringLiteral("abc"))},
        {"text kind 1", Variant(QStringLiteral("abc")), 1, Variant(QStringLiteral("abc"))},
        {"text kind 2", Variant(QStringLiteral("abc")), 2, Variant(QStringLiteral("abc"))},
        {"empty stays empty", Variant(), 1, Variant()},
        {"integer stays", Variant(7), 1, Variant(7)},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant result = NullToDefault(c.value, c.kind);
        EXPECT_EQ(result.kind(), c.expected.kind());
        EXPECT_EQ(result, c.expected);
    }
}

// ---- Load and save over a small form ----

class FormBinding : public StoreFixture {
protected:
    // Opens a recordset on the row with this Id. An Id that is not in the table gives a recordset
    // without a current row, which the failure test uses.
    std::unique_ptr<Recordset> Row(qint64 id, LockTypeEnum lock = adLockBatchOptimistic)
    {
        return OpenRecordset(RowQuery(id), lock);
    }

    SaveErrorBox Report() { return {boxes, &form.widget, kTitle}; }

    SmallForm form;
    FakeMessageBoxes boxes;
};

// The controls are filled with old values first, so a load that skipped null fields instead of
// clearing their controls would be noticed.
TEST_F(FormBinding, NullFieldsShowEmptyBoxesAndClearFlag)
{
    Raw().Insert(5, {});
    form.company->setText(QStringLiteral("old"));
    form.server->setText(QStringLiteral("old"));
    form.password->setText(QStringLiteral("old"));
    form.flag->setChecked(true);
    auto rs = Row(5);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    EXPECT_EQ(form.company->text(), QString());
    EXPECT_EQ(form.server->text(), QString());
    // Checked without EXPECT_EQ, which would print the password's text when the test fails.
    EXPECT_TRUE(form.password->text().isEmpty());
    EXPECT_EQ(CheckBoxValue(form.flag), 0);
    EXPECT_EQ(form.id->text(), QStringLiteral("5"));
    // Controls that are not bound keep what they show.
    EXPECT_EQ(form.label->text(), QStringLiteral("caption"));
    EXPECT_EQ(form.combo->currentText(), QStringLiteral("combo"));
}

struct FlagCase {
    const char* name;
    Variant stored;
    // The check box value is 0 or 1 and never the stored number: a stored 5 or -1 is shown as 1.
    qint16 shown;
};

TEST_F(FormBinding, FlagShowsOneForAnyNonZeroNumber)
{
    const FlagCase cases[] = {
        {"null", Variant::Null(), 0}, {"zero", Variant(0), 0},   {"one", Variant(1), 1},
        {"five", Variant(5), 1},      {"minus one", Variant(-1), 1},
    };
    // Rows of earlier cases stay in the table, so each case takes the next Id, from 1 to 5. The
    // increment below still hands the Id just inserted to Row.
    qint64 id = 1;
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        Raw().Insert(id, {{"DefaultDb", c.stored}});
        // Start from the opposite state so that a left-over value shows.
        SetCheckBoxValue(form.flag, c.shown == 1 ? 0 : 1);
        auto rs = Row(id++);
        LoadFormFromRecordset(*rs, form.controls, kKey);
        EXPECT_EQ(CheckBoxValue(form.flag), c.shown);
    }
}

TEST_F(FormBinding, FlagOfWordsIsTypeMismatch)
{
    Raw().Insert(5, {{"DefaultDb", Variant(QStringLiteral("yes"))}});
    auto rs = Row(5);
    // CatchAppError gives the error raised, or nothing if the call returned normally, so has_value
    // must be asserted before the error is read.
    const auto error = CatchAppError([&] { LoadFormFromRecordset(*rs, form.controls, kKey); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::TypeMismatch);
}

TEST_F(FormBinding, TagOfNoFieldIsItemNotFound)
{
    Raw().Insert(5, {});
    // One letter short of Server_Name. A tag that matches no field has to raise an error, not
    // leave the box silently unbound.
    SetTag(form.server, QStringLiteral("Server_Nam"));
    auto rs = Row(5);
    const auto error = CatchAppError([&] { LoadFormFromRecordset(*rs, form.controls, kKey); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::ItemNotFound);
}

TEST_F(FormBinding, KeyAsDecimalAndPasswordInClear)
{
    const QString password = QStringLiteral("Pa55-w0rd");
    Raw().Insert(4096, {{"Company_name", Variant(QStringLiteral("Acme"))},
                        {"User_Password", Variant(EncodePassword(password, kKey))}});
    auto rs = Row(4096);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    // Plain digits are expected; a grouped form such as 4,096 would fail here.
    EXPECT_EQ(form.id->text(), QStringLiteral("4096"));
    EXPECT_EQ(form.company->text(), QStringLiteral("Acme"));
    EXPECT_TRUE(form.password->text() == password);
}

TEST_F(FormBinding, LimitDoesNotCutLoadedText)
{
    const QString longName(60, QChar(u'\u0634'));
    Raw().Insert(5, {{"Company_name", Variant(longName)}});
    // A QLineEdit cuts text to its own maximum length, which would leave 50 of the 60 characters.
    // The limit set here must not shorten what is loaded, or the next save would write the cut
    // name back.
    SetMaxLength(form.company, 50);
    auto rs = Row(5);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    EXPECT_EQ(form.company->text(), longName);
}

TEST_F(FormBinding, KeyBoxIsNeverWritten)
{
    for (const qint32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        RawDatabase raw = Raw();
        // Emptied on each pass, because the mode 0 pass leaves row 5 behind and the next pass
        // inserts it again.
        raw.Exec("DELETE FROM Config");
        raw.Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}});
        auto rs = Row(5);
        form.id->setText(QStringLiteral("999"));
        form.company->setText(QStringLiteral("Beta"));
        ASSERT_TRUE(SaveFormToRecordset(*rs, form.controls, mode, kKey, Report()));
        const std::vector<qint64> ids = Raw().Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 999), 0);
        // Mode 0 appends a row beside row 5 and mode 1 changes row 5 itself. In neither case may
        // the 999 typed in the key box turn up as an Id.
        EXPECT_EQ(ids.size(), mode == 0 ? 2u : 1u);
        EXPECT_EQ(ids.front(), 5);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

struct TrimCase {
    const char* name;
    QString typed;
    QString stored;
};

TEST_F(FormBinding, SavesTextTrimmedOfSpacesOnly)
{
    // Only the ordinary space is trimmed. QString::trimmed() would also remove the tab and the
    // no-break spaces, so it cannot stand in for this trimming.
    const TrimCase cases[] = {
        {"spaces only are empty text", QStringLiteral("    "), QString()},
        {"spaces around", QStringLiteral("  Acme Co  "), QStringLiteral("Acme Co")},
        {"tab kept", QStringLiteral("\tAcme "), QStringLiteral("\tAcme")},
        {"no-break space kept", QStringLiteral(" \u00A0Acme\u00A0 "), QStringLiteral("\u00A0Acme\u00A0")},
        {"empty box", QString(), QString()},
    };
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("old"))}});
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share row 5, and each stores a text that differs from the one before, so a
        // save that wrote nothing would be caught.
        auto rs = Row(5);
        form.company->setText(c.typed);
        ASSERT_TRUE(SaveFormToRecordset(*rs, form.controls, 1, kKey, Report()));
        RawDatabase raw = Raw();
        // The type is checked as well as the value, because an empty box must be stored as empty
        // text and not as null.
        EXPECT_EQ(raw.TypeOf(5, "Company_name"), QStringLiteral("text"));
        const auto value = raw.Value(5, "Company_name");
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, Variant(c.stored));
    }
}

TEST_F(FormBinding, PasswordSavedScrambledAndTrimmed)
{
    Raw().Insert(5, {});
    auto rs = Row(5);
    form.password->setText(QStringLiteral("  s3cret\t  "));
    ASSERT_TRUE(SaveFormToRecordset(*rs, form.controls, 1, kKey, Report()));
    const auto value = Raw().Value(5, "User_Password");
    ASSERT_TRUE(value.has_value());
    // Trimming comes before scrambling and takes spaces only, so the tab after s3cret remains part
    // of the password.
    EXPECT_TRUE(*value == Variant(EncodePassword(QStringLiteral("s3cret\t"), kKey)));
}

TEST_F(FormBinding, ModeZeroAppendsBesideCurrentRow)
{
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}});
    auto rs = Row(5);
    form.company->setText(QStringLiteral("Beta"));
    form.flag->setChecked(true);
    ASSERT_TRUE(SaveFormToRecordset(*rs, form.controls, 0, kKey, Report()));
    RawDatabase raw = Raw();
    // The Id box is empty here, so the 6 is given by the store. Row 5 must keep its old name
    // although it was the current row when the save began.
    ASSERT_EQ(raw.Ids(), (std::vector<qint64>{5, 6}));
    EXPECT_EQ(raw.Value(5, "Company_name"), Variant(QStringLiteral("Acme")));
    EXPECT_EQ(raw.Value(6, "Company_name"), Variant(QStringLiteral("Beta")));
    EXPECT_EQ(raw.Value(6, "DefaultDb"), Variant(1));
}

TEST_F(FormBinding, ModeOneUpdatesInPlace)
{
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}, {"DefaultDb", Variant(1)}});
    auto rs = Row(5);
    form.company->setText(QStringLiteral("Beta"));
    form.server->setText(QStringLiteral("db1"));
    // The stored flag is 1, so this shows that an unchecked box is written as 0 and not skipped.
    form.flag->setChecked(false);
    ASSERT_TRUE(SaveFormToRecordset(*rs, form.controls, 1, kKey, Report()));
    RawDatabase raw = Raw();
    ASSERT_EQ(raw.Ids(), (std::vector<qint64>{5}));
    EXPECT_EQ(raw.Value(5, "Company_name"), Variant(QStringLiteral("Beta")));
    EXPECT_EQ(raw.Value(5, "Server_Name"), Variant(QStringLiteral("db1")));
    EXPECT_EQ(raw.Value(5, "DefaultDb"), Variant(0));
    EXPECT_TRUE(boxes.shown.empty());
}

// Each failure: the form or recordset is spoilt before the save, the step and
// lock type the box must name, and the error the spoilt call raises.
struct SaveFailureCase {
    const char* name;
    qint32 mode;
    // The number the box prints after "At line:", which tells at what point the save failed.
    int step;
    // The lock type on the box's last line: 4 for batch optimistic, 1 for read-only, 0 once the
    // recordset is closed.
    int lockShown;
    // Takes the recordset's unique_ptr by reference, so that a case can put another recordset in
    // its place as well as change the one it was given.
    std::function<void(SmallForm&, RawDatabase&, std::unique_ptr<Recordset>&)> spoil;
};

TEST_F(FormBinding, FailureShowsOneBoxAndWritesNothing)
{
    const SaveFailureCase cases[] = {
        {"text box tag of no field", 1, 130, 4,
         [](SmallForm& f, RawDatabase&, std::unique_ptr<Recordset>&) { SetTag(f.server, QStringLiteral("Nope")); }},
        {"text box tag of no field, appending", 0, 130, 4,
         [](SmallForm& f, RawDatabase&, std::unique_ptr<Recordset>&) { SetTag(f.server, QStringLiteral("Nope")); }},
        {"check box tag of no field", 1, 180, 4,
         [](SmallForm& f, RawDatabase&, std::unique_ptr<Recordset>&) { SetTag(f.flag, QStringLiteral("Nope")); }},
        {"check box tag of no field, appending", 0, 180, 4,
         [](SmallForm& f, RawDatabase&, std::unique_ptr<Recordset>&) { SetTag(f.flag, QStringLiteral("Nope")); }},
        {"appending to a read-only recordset", 0, 30, 1,
         [this](SmallForm&, RawDatabase&, std::unique_ptr<Recordset>& rs) { rs = Row(5, adLockReadOnly); }},
        {"closed recordset", 0, 30, 0,
         [](SmallForm&, RawDatabase&, std::unique_ptr<Recordset>& rs) { rs->Close(); }},
        {"no bound controls and no current row", 1, 210, 4,
         [this](SmallForm& f, RawDatabase&, std::unique_ptr<Recordset>& rs) {
             // With only the label left nothing is bound, and no row has Id 77, so the save meets
             // no error until step 210.
             f.controls = {f.label};
             rs = Row(77);
         }},
        {"row removed by another program", 1, 215, 4,
         [](SmallForm&, RawDatabase& raw, std::unique_ptr<Recordset>&) { raw.Exec("DELETE FROM Config WHERE Id = 5"); }},
    };
    for (const SaveFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, because spoiling changes tags and the control collection and
        // must not leak into the next case.
        SmallForm fresh;
        boxes.shown.clear();
        RawDatabase raw = Raw();
        raw.Exec("DELETE FROM Config");
        raw.Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}, {"Server_Name", Variant(QStringLiteral("db0"))}});
        auto rs = Row(5);
        fresh.company->setText(QStringLiteral("Changed"));
        fresh.server->setText(QStringLiteral("db9"));
        fresh.flag->setChecked(true);
        c.spoil(fresh, raw, rs);
        // Read after the spoiling, since the last case deletes row 5 itself and the list is then
        // empty.
        const std::vector<qint64> idsBefore = raw.Ids();

        // The error the spoilt save meets, raised on its own by a call that changes nothing.
        std::optional<AppError> expected;
        switch (c.step) {
        case 130:
        case 180: expected = CatchAppError([&] { rs->Fields(u"Nope"); }); break;
        case 30: expected = CatchAppError([&] { rs->AddNew(); }); break;
        case 210: expected = CatchAppError([&] { rs->Update(); }); break;
        default:
            // No call here raises the error of step 215, so its text is spelt out and has to match
            // the store's wording exactly.
            expected = AppError(ErrorNumber::RowNotLocated,
                                QStringLiteral("Row cannot be located for updating. "
                                               "Some values may have been changed since it was last read."));
        }
        ASSERT_TRUE(expected.has_value());

        EXPECT_FALSE(SaveFormToRecordset(*rs, fresh.controls, c.mode, kKey, {boxes, &fresh.widget, kTitle}));
        ASSERT_EQ(boxes.shown.size(), 1u);
        const ShownMessageBox& box = boxes.shown.front();
        // For the first case the text is the description, then "At line:130", then 4, each on a
        // line of its own.
        EXPECT_EQ(box.text, expected->description() + QStringLiteral("\r\nAt line:") + QString::number(c.step)
                                + QStringLiteral("\r\n") + QString::number(c.lockShown));
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.title, kTitle);
        EXPECT_EQ(box.parent, &fresh.widget);

        EXPECT_EQ(raw.Ids(), idsBefore);
        // The form held Changed, db9 and a checked flag, so a partly written save would show as
        // something other than Acme, db0 and null.
        if (!idsBefore.empty()) {
            EXPECT_EQ(raw.Value(5, "Company_name"), Variant(QStringLiteral("Acme")));
            EXPECT_EQ(raw.Value(5, "Server_Name"), Variant(QStringLiteral("db0")));
            EXPECT_EQ(raw.Value(5, "DefaultDb"), Variant::Null());
        }
    }
}

// Clearing goes by the sort of control and not by its tag: the untagged combo box is emptied,
// while the tagged check box keeps its state.
TEST(ClearTextBoxes, EmptiesBoxesAndEditableComboOnly)
{
    SmallForm form;
    for (QLineEdit* box : {form.id, form.company, form.server, form.password})
        box->setText(QStringLiteral("x"));
    form.flag->setChecked(true);
    ClearTextBoxes(form.controls);
    for (QLineEdit* box : {form.id, form.company, form.server, form.password})
        EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(form.combo->currentText(), QString());
    EXPECT_TRUE(form.flag->isChecked());
    EXPECT_EQ(form.label->text(), QStringLiteral("caption"));
}

// ---- The same functions over the window's own controls ----

class WindowBinding : public testing::WindowFixture {};

TEST_F(WindowBinding, ClearTextBoxesEmptiesAllSevenBoxes)
{
    InsertRows({{.id = 4, .defaultDb = 1}});
    FrmApplication& w = Start();
    // Asserted before clearing, so that the same check at the end proves the flag was left alone
    // and not merely unset all along.
    ASSERT_TRUE(w.chkDefaultDb->isChecked());
    // Filled by the test, so the check on the Id box does not depend on what the window loaded at
    // the start.
    SetBoxText(w.txtId, QStringLiteral("4"));
    ClearTextBoxes(w.Controls());
    const QLineEdit* all[] = {w.txtDataBase_Type, w.txtDataBase_Name, w.txtUser_Password, w.txtUser_Name,
                              w.txtServer_Name,   w.txtCompany_name,  w.txtId};
    for (const QLineEdit* box : all) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->text(), QString());
    }
    EXPECT_TRUE(w.chkDefaultDb->isChecked());
}

TEST_F(WindowBinding, OverLongCompanyShownAndSavedWhole)
{
    // Another program wrote a name longer than the box's limit of 50.
    const QString longName = QStringLiteral("شرکت ") + QString(55, QChar(u'\u0628'));
    // Five characters with the space, plus 55 more, make 60, ten over the limit.
    ASSERT_EQ(longName.size(), 60);
    InsertRows({{.id = 9, .company = longName}});
    FrmApplication& w = Start();
    ASSERT_EQ(w.txtCompany_name->text(), longName);
    // This button saves. The message for an existing row shows that row 9 was updated, and the row
    // read back must still hold all 60 characters.
    w.Toolbar1_ButtonClick(&w.Buttons(3));
    ASSERT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    const auto row = ReadRow(9);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->company, longName);
    EXPECT_TRUE(process.exitCodes.empty());
}

} // namespace
} // namespace quorlan
