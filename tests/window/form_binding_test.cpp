#include "binding/controls.h"
#include "binding/form_binding.h"
#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/fake_message_boxes.h"
#include "store/password_scrambling.h"
#include "support/store_fixture.h"
#include "support/window_fixture.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

using test_support::CatchAppError;
using test_support::RawDatabase;
using test_support::StoreFixture;

constexpr quint8 kKey = 0x5C;
const QString kTitle = QStringLiteral("Settings");
// The store's own words, written out here so that a changed text shows.
const QString kItemNotFound =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");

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
        combo->setEditText(QStringLiteral("combo"));
        controls = {label, id, company, server, password, flag, combo};
    }

    QLineEdit* Box(const char* tag)
    {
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

struct NullCase : NamedCase {
    Variant value;
    quint8 kind;
    Variant expected;
};

const NullCase kNullCases[] = {
    {{"null_kind_1_is_empty_text"}, Variant::Null(), 1, Variant(QString())},
    {{"null_kind_0_is_zero"}, Variant::Null(), 0, Variant(0)},
    {{"null_kind_2_is_zero"}, Variant::Null(), 2, Variant(0)},
    {{"text_kind_0"}, Variant(QStringLiteral("abc")), 0, Variant(QStringLiteral("abc"))},
    {{"text_kind_1"}, Variant(QStringLiteral("abc")), 1, Variant(QStringLiteral("abc"))},
    {{"text_kind_2"}, Variant(QStringLiteral("abc")), 2, Variant(QStringLiteral("abc"))},
    {{"empty_stays_empty"}, Variant(), 1, Variant()},
    {{"integer_stays"}, Variant(7), 1, Variant(7)},
};

class NullToDefaultOf : public testing::TestWithParam<NullCase> {};

TEST_P(NullToDefaultOf, ReplacesOnlyNull)
{
    const NullCase& c = GetParam();
    const Variant result = NullToDefault(c.value, c.kind);
    EXPECT_EQ(result.kind(), c.expected.kind());
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(NullToDefault, NullToDefaultOf, testing::ValuesIn(kNullCases), CaseName());

// ---- Load and save over a small form ----

class FormBinding : public StoreFixture {
protected:
    std::unique_ptr<Recordset> Row(qint64 id, LockTypeEnum lock = adLockBatchOptimistic)
    {
        return OpenRecordset(RowQuery(id), lock);
    }

    SaveErrorBox Report() { return {boxes, &form.widget, kTitle}; }

    SmallForm form;
    FakeMessageBoxes boxes;
};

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
    EXPECT_TRUE(form.password->text().isEmpty());
    EXPECT_EQ(CheckBoxValue(form.flag), 0);
    EXPECT_EQ(form.id->text(), QStringLiteral("5"));
    // Controls that are not bound keep what they show.
    EXPECT_EQ(form.label->text(), QStringLiteral("caption"));
    EXPECT_EQ(form.combo->currentText(), QStringLiteral("combo"));
}

struct FlagCase : NamedCase {
    Variant stored;
    qint16 shown;
};

const FlagCase kFlagCases[] = {
    {{"null"}, Variant::Null(), 0}, {{"zero"}, Variant(0), 0},       {{"one"}, Variant(1), 1},
    {{"five"}, Variant(5), 1},      {{"minus_one"}, Variant(-1), 1},
};

class FormBindingFlag : public FormBinding, public testing::WithParamInterface<FlagCase> {};

TEST_P(FormBindingFlag, ShowsOneForAnyNonZeroNumber)
{
    const FlagCase& c = GetParam();
    Raw().Insert(1, {{"DefaultDb", c.stored}});
    // Start from the opposite state so that a left-over value shows.
    SetCheckBoxValue(form.flag, c.shown == 1 ? 0 : 1);
    auto rs = Row(1);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    EXPECT_EQ(CheckBoxValue(form.flag), c.shown);
}

INSTANTIATE_TEST_SUITE_P(FormBinding, FormBindingFlag, testing::ValuesIn(kFlagCases), CaseName());

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Qt repaints a check box at every setting of its state, the same
// state included; a row shown with the flag the box already shows leaves it
// and the frame beneath it undrawn.
TEST_F(FormBinding, FlagAlreadyShownIsNotDrawnAgain)
{
    Raw().Insert(1, {{"DefaultDb", Variant(1)}});
    Raw().Insert(2, {{"DefaultDb", Variant(0)}});
    SetCheckBoxValue(form.flag, 1);
    // Apart from the boxes, whose new texts are drawn.
    form.widget.resize(300, 300);
    form.flag->setGeometry(10, 250, 100, 30);
    form.widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.widget));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    PaintCount count(form.flag);

    auto same = Row(1);
    LoadFormFromRecordset(*same, form.controls, kKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_EQ(count.paints, 0) << "the unchanged box was drawn again";

    auto other = Row(2);
    LoadFormFromRecordset(*other, form.controls, kKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_EQ(CheckBoxValue(form.flag), 0);
    EXPECT_GE(count.paints, 1) << "the changed box was not drawn";
}

TEST_F(FormBinding, FlagOfWordsIsTypeMismatch)
{
    Raw().Insert(5, {{"DefaultDb", Variant(QStringLiteral("yes"))}});
    auto rs = Row(5);
    const auto error = CatchAppError([&] { LoadFormFromRecordset(*rs, form.controls, kKey); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), 13);
    EXPECT_EQ(error->description(), QStringLiteral("Type mismatch"));
}

TEST_F(FormBinding, TagOfNoFieldIsItemNotFound)
{
    Raw().Insert(5, {});
    SetTag(form.server, QStringLiteral("Server_Nam"));
    auto rs = Row(5);
    const auto error = CatchAppError([&] { LoadFormFromRecordset(*rs, form.controls, kKey); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), 3265);
    EXPECT_EQ(error->description(), kItemNotFound);
}

TEST_F(FormBinding, KeyAsDecimalAndPasswordInClear)
{
    const QString password = QStringLiteral("Pa55-w0rd");
    Raw().Insert(4096, {{"Company_name", Variant(QStringLiteral("Acme"))},
                        {"User_Password", Variant(EncodePassword(password, kKey))}});
    auto rs = Row(4096);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    EXPECT_EQ(form.id->text(), QStringLiteral("4096"));
    EXPECT_EQ(form.company->text(), QStringLiteral("Acme"));
    EXPECT_TRUE(form.password->text() == password);
}

TEST_F(FormBinding, LimitDoesNotCutLoadedText)
{
    const QString longName(60, QChar(u'\u0634'));
    Raw().Insert(5, {{"Company_name", Variant(longName)}});
    SetMaxLength(form.company, 50);
    auto rs = Row(5);
    LoadFormFromRecordset(*rs, form.controls, kKey);
    EXPECT_EQ(form.company->text(), longName);
}

struct SaveModeCase : NamedCase {
    qint32 mode;
    std::vector<qint64> ids; // in the file after the save
};

const SaveModeCase kSaveModes[] = {
    {{"appending"}, kSaveModeAppend, {5, 6}},
    {{"updating"}, kSaveModeUpdate, {5}},
};

class FormBindingKeyBox : public FormBinding, public testing::WithParamInterface<SaveModeCase> {};

TEST_P(FormBindingKeyBox, IsNeverWritten)
{
    const SaveModeCase& c = GetParam();
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}});
    auto rs = Row(5);
    form.id->setText(QStringLiteral("999"));
    form.company->setText(QStringLiteral("Beta"));
    ASSERT_FALSE(SaveFormToRecordset(*rs, form.controls, c.mode, kKey).has_value());
    const std::vector<qint64> ids = Raw().Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 999), 0);
    EXPECT_EQ(ids, c.ids);
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(FormBinding, FormBindingKeyBox, testing::ValuesIn(kSaveModes), CaseName());

struct TrimCase : NamedCase {
    QString typed;
    QString stored;
};

const TrimCase kTrimCases[] = {
    {{"spaces_only_are_empty_text"}, QStringLiteral("    "), QString()},
    {{"spaces_around"}, QStringLiteral("  Acme Co  "), QStringLiteral("Acme Co")},
    {{"tab_kept"}, QStringLiteral("\tAcme "), QStringLiteral("\tAcme")},
    {{"no_break_space_kept"}, QStringLiteral(" \u00A0Acme\u00A0 "), QStringLiteral("\u00A0Acme\u00A0")},
    {{"empty_box"}, QString(), QString()},
};

class FormBindingTrim : public FormBinding, public testing::WithParamInterface<TrimCase> {};

TEST_P(FormBindingTrim, SavesTextTrimmedOfSpacesOnly)
{
    const TrimCase& c = GetParam();
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("old"))}});
    auto rs = Row(5);
    form.company->setText(c.typed);
    ASSERT_FALSE(SaveFormToRecordset(*rs, form.controls, 1, kKey).has_value());
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.TypeOf(5, "Company_name"), QStringLiteral("text"));
    const auto value = raw.Value(5, "Company_name");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, Variant(c.stored));
}

INSTANTIATE_TEST_SUITE_P(FormBinding, FormBindingTrim, testing::ValuesIn(kTrimCases), CaseName());

TEST_F(FormBinding, PasswordSavedScrambledAndTrimmed)
{
    Raw().Insert(5, {});
    auto rs = Row(5);
    form.password->setText(QStringLiteral("  s3cret\t  "));
    ASSERT_FALSE(SaveFormToRecordset(*rs, form.controls, 1, kKey).has_value());
    const auto value = Raw().Value(5, "User_Password");
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(*value == Variant(EncodePassword(QStringLiteral("s3cret\t"), kKey)));
}

TEST_F(FormBinding, ModeZeroAppendsBesideCurrentRow)
{
    Raw().Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}});
    auto rs = Row(5);
    form.company->setText(QStringLiteral("Beta"));
    form.flag->setChecked(true);
    ASSERT_FALSE(SaveFormToRecordset(*rs, form.controls, 0, kKey).has_value());
    RawDatabase raw = Raw();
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
    form.flag->setChecked(false);
    ASSERT_FALSE(SaveFormToRecordset(*rs, form.controls, 1, kKey).has_value());
    RawDatabase raw = Raw();
    ASSERT_EQ(raw.Ids(), (std::vector<qint64>{5}));
    EXPECT_EQ(raw.Value(5, "Company_name"), Variant(QStringLiteral("Beta")));
    EXPECT_EQ(raw.Value(5, "Server_Name"), Variant(QStringLiteral("db1")));
    EXPECT_EQ(raw.Value(5, "DefaultDb"), Variant(0));
    EXPECT_TRUE(boxes.shown.empty());
}

// What a failure case may spoil before the save.
struct Spoilable {
    SmallForm& form;
    RawDatabase& raw;
    std::unique_ptr<Recordset>& rs;
    std::function<std::unique_ptr<Recordset>(qint64, LockTypeEnum)> open;
};

// Each failure: how the form or recordset is spoilt before the save, and the
// whole text of the one box: the error's description, the step and the lock
// type shown.
struct SaveFailureCase : NamedCase {
    qint32 mode;
    void (*spoil)(Spoilable&);
    QString text;
};

const SaveFailureCase kSaveFailures[] = {
    {{"text_box_tag_of_no_field"},
     1,
     [](Spoilable& s) { SetTag(s.form.server, QStringLiteral("Nope")); },
     kItemNotFound + QStringLiteral("\r\nAt line:130\r\n4")},
    {{"text_box_tag_of_no_field_appending"},
     0,
     [](Spoilable& s) { SetTag(s.form.server, QStringLiteral("Nope")); },
     kItemNotFound + QStringLiteral("\r\nAt line:130\r\n4")},
    {{"check_box_tag_of_no_field"},
     1,
     [](Spoilable& s) { SetTag(s.form.flag, QStringLiteral("Nope")); },
     kItemNotFound + QStringLiteral("\r\nAt line:180\r\n4")},
    {{"check_box_tag_of_no_field_appending"},
     0,
     [](Spoilable& s) { SetTag(s.form.flag, QStringLiteral("Nope")); },
     kItemNotFound + QStringLiteral("\r\nAt line:180\r\n4")},
    {{"appending_to_a_read_only_recordset"},
     0,
     [](Spoilable& s) { s.rs = s.open(5, adLockReadOnly); },
     QStringLiteral("Current Recordset does not support updating. "
                    "This may be a limitation of the provider, or of the selected locktype.\r\nAt line:30\r\n1")},
    {{"closed_recordset"},
     0,
     [](Spoilable& s) { s.rs->Close(); },
     QStringLiteral("Operation is not allowed when the object is closed.\r\nAt line:30\r\n0")},
    {{"no_bound_controls_and_no_current_row"},
     1,
     [](Spoilable& s) {
         s.form.controls = {s.form.label};
         s.rs = s.open(77, adLockBatchOptimistic);
     },
     QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                    "Requested operation requires a current record.\r\nAt line:210\r\n4")},
    {{"row_removed_by_another_program"},
     1,
     [](Spoilable& s) { s.raw.Run("DELETE FROM Config WHERE Id = 5"); },
     QStringLiteral("Row cannot be located for updating. "
                    "Some values may have been changed since it was last read.\r\nAt line:215\r\n4")},
};

class FormBindingFailure : public FormBinding, public testing::WithParamInterface<SaveFailureCase> {};

TEST_P(FormBindingFailure, ShowsOneBoxAndWritesNothing)
{
    const SaveFailureCase& c = GetParam();
    RawDatabase raw = Raw();
    raw.Insert(5, {{"Company_name", Variant(QStringLiteral("Acme"))}, {"Server_Name", Variant(QStringLiteral("db0"))}});
    auto rs = Row(5);
    form.company->setText(QStringLiteral("Changed"));
    form.server->setText(QStringLiteral("db9"));
    form.flag->setChecked(true);
    Spoilable spoilable{form, raw, rs, [this](qint64 id, LockTypeEnum lock) { return Row(id, lock); }};
    c.spoil(spoilable);
    const std::vector<qint64> idsBefore = raw.Ids();

    const std::optional<SaveFailure> failure = SaveFormToRecordset(*rs, form.controls, c.mode, kKey);
    ASSERT_TRUE(failure.has_value());
    // Shown by the caller, once it holds no lock on the file.
    EXPECT_TRUE(boxes.shown.empty());
    ReportSaveError(Report(), *failure);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const ShownMessageBox& box = boxes.shown.front();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.parent, &form.widget);

    EXPECT_EQ(raw.Ids(), idsBefore);
    if (!idsBefore.empty()) {
        EXPECT_EQ(raw.Value(5, "Company_name"), Variant(QStringLiteral("Acme")));
        EXPECT_EQ(raw.Value(5, "Server_Name"), Variant(QStringLiteral("db0")));
        EXPECT_EQ(raw.Value(5, "DefaultDb"), Variant::Null());
    }
}

INSTANTIATE_TEST_SUITE_P(FormBinding, FormBindingFailure, testing::ValuesIn(kSaveFailures), CaseName());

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

class WindowBinding : public test_support::WindowFixture {};

TEST_F(WindowBinding, ClearTextBoxesEmptiesAllSevenBoxes)
{
    InsertRows({{.id = 4, .defaultDb = 1}});
    FrmApplication& w = Start();
    ASSERT_TRUE(w.chkDefaultDb->isChecked());
    SetBoxText(w.txtId, QStringLiteral("4"));
    ClearTextBoxes(w.Controls());
    const QLineEdit* all[] = {w.txtDataBase_Type,
                              w.txtDataBase_Name,
                              w.txtUser_Password,
                              w.txtUser_Name,
                              w.txtServer_Name,
                              w.txtCompany_name,
                              w.txtId};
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
    ASSERT_EQ(longName.size(), 60);
    InsertRows({{.id = 9, .company = longName}});
    FrmApplication& w = Start();
    ASSERT_EQ(w.txtCompany_name->text(), longName);
    w.Toolbar1_ButtonClick(&w.Buttons(3));
    ASSERT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    const auto row = ReadRow(9);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->company, longName);
    EXPECT_TRUE(process.exitCodes.empty());
}

} // namespace
} // namespace quorlan
