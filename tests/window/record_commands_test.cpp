#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/ip_address_control.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorlan::test_support {
namespace {

using Flags = std::vector<std::optional<qint64>>;

bool SameRows(const std::vector<ConfigRow>& a, const std::vector<ConfigRow>& b)
{
    const auto same = [](const ConfigRow& x, const ConfigRow& y) {
        return x.id == y.id && x.company == y.company && x.server == y.server && x.database == y.database
               && x.type == y.type && x.user == y.user && x.password == y.password && x.defaultDb == y.defaultDb;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// What the user types before a save.
struct Entries {
    QString company = QStringLiteral("edited");
    QString server = QStringLiteral("  sql02.example.local ");
    QString database = QStringLiteral("Ledger");
    QString user = QStringLiteral("clerk");
    std::optional<QString> password = std::nullopt; // the box is not touched
    bool ticked = true;
};

class RecordCommands : public WindowFixture {
protected:
    void Click(FrmApplication& w, int index) { w.Toolbar1_ButtonClick(&w.Buttons(index)); }

    // From the newest row back to the row with this Id.
    void ShowRow(FrmApplication& w, qint32 id)
    {
        for (int step = 0; step < 20 && state.CurrentId != id; ++step)
            Click(w, kPreviousButton);
        ASSERT_EQ(state.CurrentId, id);
        boxes.shown.clear();
    }

    void Type(FrmApplication& w, const Entries& e)
    {
        w.txtCompany_name->setText(e.company);
        w.txtServer_Name->setText(e.server);
        w.txtDataBase_Name->setText(e.database);
        w.txtUser_Name->setText(e.user);
        if (e.password) {
            // As the user does it: erase what the box shows, then type.
            w.txtUser_Password->clear();
            w.txtUser_Password->setText(*e.password);
        }
        w.chkDefaultDb->setChecked(e.ticked);
    }

    // Another program working on the same file.
    void RunOutside(const char* sql) { OtherProgram(databasePath, settings.DatabasePassword).Run(sql); }

    // The password field as it lies in the file.
    QString RawPassword(qint64 id)
    {
        OtherProgram other(databasePath, settings.DatabasePassword);
        const SqliteStatement statement = other.Prepare("SELECT User_Password FROM Config WHERE Id = ?1");
        sqlite3_stmt* select = statement.get();
        sqlite3_bind_int64(select, 1, id);
        if (sqlite3_step(select) != SQLITE_ROW)
            return QString();
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(select, 0)),
                                  sqlite3_column_bytes16(select, 0) / 2);
    }

    Flags ReadFlags()
    {
        Flags flags;
        for (const ConfigRow& row : ReadRows())
            flags.push_back(row.defaultDb);
        return flags;
    }

    void ExpectOneBox(const QString& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok)
    {
        ASSERT_EQ(ShownTexts(), QStringList{text});
        EXPECT_EQ(boxes.shown[0].icon, icon);
        EXPECT_EQ(boxes.shown[0].buttons, buttons);
        EXPECT_EQ(boxes.shown[0].title, QString());
    }

    // After a successful save or a showing of a row.
    void ExpectPasswordKept(const FrmApplication& w, const QString& password)
    {
        EXPECT_TRUE(w.StoredPassword == password);
        EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
        EXPECT_EQ(w.PasswordChanged, VbFalse);
    }

    const std::vector<ConfigRow> threeRows = {
        {.id = 3, .company = QStringLiteral("a"), .password = QStringLiteral("pw-three"), .defaultDb = 1},
        {.id = 7, .company = QStringLiteral("b"), .password = QStringLiteral("pw-seven"), .defaultDb = std::nullopt},
        {.id = 12, .company = QStringLiteral("c"), .password = QStringLiteral("pw-twelve"), .defaultDb = 0},
    };
};

// ---- New, then Save ----

struct HugeIdCase : NamedCase {
    const char* insert;
    std::optional<QString> idAfterNew; // nothing: the Overflow error
};

const HugeIdCase kHugeIdCases[] = {
    {{"highest_32_bit_id"}, "INSERT INTO Config (Id) VALUES (2147483647)", QStringLiteral("2147483648")},
    {{"one_past_it"}, "INSERT INTO Config (Id) VALUES (2147483648)", std::nullopt},
    {{"highest_64_bit_id"}, "INSERT INTO Config (Id) VALUES (9223372036854775807)", std::nullopt},
};

class RecordCommandsHugeId : public RecordCommands, public testing::WithParamInterface<HugeIdCase> {};

// Another program may store an Id past the 32 bits the window works in.
TEST_P(RecordCommandsHugeId, NewAfterAHugeIdIsTheOverflowErrorOrTheNextId)
{
    const HugeIdCase& c = GetParam();
    InsertRows(threeRows);
    FrmApplication& w = Start();
    RunOutside(c.insert);
    Click(w, kNewButton);
    if (c.idAfterNew) {
        EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'\n').toStdString();
        EXPECT_EQ(w.txtId->text(), *c.idAfterNew);
        return;
    }
    EXPECT_EQ(ShownTexts(), QStringList{QStringLiteral("Run-time error '6':\n\nOverflow")});
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsHugeId, testing::ValuesIn(kHugeIdCases), CaseName());

struct NewSaveCase : NamedCase {
    bool emptyTable;
    const char* beforeNew; // another program, before New
    const char* beforeSave; // another program, between New and Save
    std::optional<QString> password;
    QString idAfterNew;
    qint64 newId;
    size_t rowsAfter;
    qint64 below; // the row Previous shows next; 0: none
};

const NewSaveCase kNewSaveCases[] = {
    {{"empty_table_password_not_typed"}, true, nullptr, nullptr, std::nullopt, "0", 1, 1, 0},
    {{"password_not_typed"}, false, nullptr, nullptr, std::nullopt, "13", 13, 4, 12},
    {{"password_typed"}, false, nullptr, nullptr, QStringLiteral("n3w-Pass"), "13", 13, 4, 12},
    // SQLCipher never reuses an Id: the row gets 13 although New showed 8.
    {{"highest_row_removed_before_new"},
     false,
     "DELETE FROM Config WHERE Id = 12",
     nullptr,
     QStringLiteral("n3w-Pass"),
     "8",
     13,
     3,
     7},
    {{"another_program_appended_meanwhile"},
     false,
     nullptr,
     "INSERT INTO Config (Id, Company_name, DefaultDb) VALUES (13, 'other', 1)",
     std::nullopt,
     "13",
     14,
     5,
     13},
};

class RecordCommandsNewSave : public RecordCommands, public testing::WithParamInterface<NewSaveCase> {};

TEST_P(RecordCommandsNewSave, NewThenSaveAppendsTheRowAndMakesItCurrent)
{
    const NewSaveCase& c = GetParam();
    InsertRows(c.emptyTable ? std::vector<ConfigRow>{} : threeRows);
    FrmApplication& w = Start();
    if (c.beforeNew)
        RunOutside(c.beforeNew);
    Click(w, kNewButton);
    EXPECT_EQ(w.txtId->text(), c.idAfterNew);
    EXPECT_EQ(state.CurrentId, 0);
    if (c.beforeSave)
        RunOutside(c.beforeSave);
    Type(w, Entries{.password = c.password});
    Click(w, kSaveButton);

    ExpectOneBox(texts::kSavedNew, MsgIcon::Information);
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_EQ(state.CurrentId, c.newId);
    EXPECT_EQ(w.txtId->text(), QString::number(c.newId));

    const std::vector<ConfigRow> rows = ReadRows();
    EXPECT_EQ(rows.size(), c.rowsAfter);
    const std::optional<ConfigRow> row = ReadRow(c.newId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->company, QStringLiteral("edited"));
    EXPECT_EQ(row->server, QStringLiteral("sql02.example.local"));
    EXPECT_EQ(row->database, QStringLiteral("Ledger"));
    EXPECT_EQ(row->type, texts::kSqlServerAuthentication);
    EXPECT_EQ(row->user, QStringLiteral("clerk"));
    // Never the placeholder the box showed after New.
    const QString expected = c.password.value_or(QString());
    EXPECT_TRUE(row->password == expected);
    EXPECT_TRUE(RawPassword(c.newId) == EncodePassword(expected, settings.PasswordKey));
    EXPECT_TRUE(expected.isEmpty() || RawPassword(c.newId) != expected);
    ExpectPasswordKept(w, expected);

    for (const ConfigRow& other : rows) {
        SCOPED_TRACE(other.id);
        EXPECT_EQ(other.defaultDb, std::optional<qint64>(other.id == c.newId ? 1 : 0));
    }

    // Paging goes on from the row just saved.
    Click(w, kPreviousButton);
    EXPECT_EQ(state.CurrentId, c.below ? c.below : c.newId);
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsNewSave, testing::ValuesIn(kNewSaveCases), CaseName());

// ---- Save of the row on show ----

// The fixture's settings are the defaults.
const QString kPlaceholder = DeploymentSettings::Defaults().PasswordPlaceholder;

struct SaveTwiceCase : NamedCase {
    std::optional<QString> beforeFirst;
    std::optional<QString> beforeSecond;
    QString first;
    QString second;
};

const SaveTwiceCase kSaveTwiceCases[] = {
    {{"never_edited"}, std::nullopt, std::nullopt, "pw-twelve", "pw-twelve"},
    {{"edited_before_the_first"}, QStringLiteral("first-pw"), std::nullopt, "first-pw", "first-pw"},
    {{"edited_between"}, std::nullopt, QStringLiteral("second-pw"), "pw-twelve", "second-pw"},
    {{"edited_before_both"}, QStringLiteral("first-pw"), QStringLiteral("second-pw"), "first-pw", "second-pw"},
    // Typing the placeholder itself is an edit like any other.
    {{"placeholder_typed"}, kPlaceholder, std::nullopt, kPlaceholder, kPlaceholder},
};

class RecordCommandsSaveTwice : public RecordCommands, public testing::WithParamInterface<SaveTwiceCase> {};

TEST_P(RecordCommandsSaveTwice, SavingTwiceKeepsThePasswordUnlessTheBoxWasEdited)
{
    const SaveTwiceCase& c = GetParam();
    ASSERT_TRUE(settings.PasswordPlaceholder == kPlaceholder);
    InsertRows(threeRows);
    FrmApplication& w = Start();
    const std::optional<QString> typed[] = {c.beforeFirst, c.beforeSecond};
    const QString stored[] = {c.first, c.second};
    // The second save starts from what the first left.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save + 1);
        boxes.shown.clear();
        Type(w, Entries{.company = QStringLiteral("save %1").arg(save), .password = typed[save], .ticked = false});
        Click(w, kSaveButton);

        ExpectOneBox(texts::kSavedExisting, MsgIcon::Information);
        EXPECT_EQ(state.CurrentId, 12);
        EXPECT_EQ(w.txtId->text(), QStringLiteral("12"));
        ASSERT_EQ(ReadRows().size(), 3u);
        const ConfigRow row = *ReadRow(12);
        EXPECT_EQ(row.company, QStringLiteral("save %1").arg(save));
        EXPECT_EQ(row.user, QStringLiteral("clerk"));
        EXPECT_TRUE(row.password == stored[save]);
        ExpectPasswordKept(w, stored[save]);
    }
    EXPECT_TRUE(ReadRow(7)->password == QStringLiteral("pw-seven"));
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsSaveTwice, testing::ValuesIn(kSaveTwiceCases), CaseName());

// Ids 3, 7, 12, 20, 25: set, Null, another non-zero value, -1, clear.
const std::vector<ConfigRow> kFlagRows = {
    {.id = 3, .defaultDb = 1},   {.id = 7, .defaultDb = std::nullopt}, {.id = 12, .defaultDb = 5},
    {.id = 20, .defaultDb = -1}, {.id = 25, .defaultDb = 0},
};

struct TickedDefaultCase : NamedCase {
    qint32 shownId; // 0: a new row after New
    bool ticked;
    Flags after;
};

constexpr auto null = std::nullopt;

const TickedDefaultCase kTickedDefaultCases[] = {
    {{"row_with_null_ticked"}, 7, true, {0, 1, 0, 0, 0}},     {{"row_already_set_ticked"}, 12, true, {0, 0, 1, 0, 0}},
    {{"newest_row_ticked"}, 25, true, {0, 0, 0, 0, 1}},       {{"set_row_unticked"}, 3, false, {0, null, 5, -1, 0}},
    {{"row_with_null_unticked"}, 7, false, {1, 0, 5, -1, 0}}, {{"new_row_ticked"}, 0, true, {0, 0, 0, 0, 0, 1}},
    {{"new_row_unticked"}, 0, false, {1, null, 5, -1, 0, 0}},
};

class RecordCommandsTickedDefault : public RecordCommands, public testing::WithParamInterface<TickedDefaultCase> {};

TEST_P(RecordCommandsTickedDefault, TickedDefaultIsLeftOnTheSavedRowAlone)
{
    const TickedDefaultCase& c = GetParam();
    InsertRows(kFlagRows);
    FrmApplication& w = Start();
    if (c.shownId == 0)
        Click(w, kNewButton);
    else
        ShowRow(w, c.shownId);
    Type(w, Entries{.ticked = c.ticked});
    Click(w, kSaveButton);
    ExpectOneBox(c.shownId == 0 ? texts::kSavedNew : texts::kSavedExisting, MsgIcon::Information);
    EXPECT_EQ(ReadFlags(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsTickedDefault, testing::ValuesIn(kTickedDefaultCases), CaseName());

struct LocalhostCase : NamedCase {
    bool newRow;
    QString server;
    QString address;
    QString stored;
};

const LocalhostCase kLocalhostCases[] = {
    {{"lower_case"}, false, "localhost", "127.0.0.1", "localhost"},
    {{"mixed_case"}, false, "LocalHost", "127.0.0.1", "LocalHost"},
    {{"upper_case_with_blanks"}, false, "  LOCALHOST  ", "127.0.0.1", "LOCALHOST"},
    {{"new_row"}, true, "lOcAlHoSt", "127.0.0.1", "lOcAlHoSt"},
    {{"address"}, false, " 10.0.0.5 ", "10.0.0.5", "10.0.0.5"},
    {{"host_name"}, false, "db.localhost", "db.localhost", "db.localhost"},
    {{"longer_name"}, false, "localhost2 ", "localhost2", "localhost2"},
};

class RecordCommandsLocalhost : public RecordCommands, public testing::WithParamInterface<LocalhostCase> {};

TEST_P(RecordCommandsLocalhost, LocalhostInAnyCaseGivesTheLoopbackAddress)
{
    const LocalhostCase& c = GetParam();
    InsertRows(threeRows);
    FrmApplication& w = Start();
    if (c.newRow)
        Click(w, kNewButton);
    w.txtIPAddress->SetText(QStringLiteral("before"));
    Type(w, Entries{.server = c.server});
    Click(w, kSaveButton);
    ExpectOneBox(c.newRow ? texts::kSavedNew : texts::kSavedExisting, MsgIcon::Information);
    EXPECT_EQ(w.txtIPAddress->Text(), c.address);
    EXPECT_EQ(ReadRow(state.CurrentId)->server, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsLocalhost, testing::ValuesIn(kLocalhostCases), CaseName());

TEST_F(RecordCommands, RefusedSaveWritesNothingAndLeavesTheAddress)
{
    InsertRows(threeRows);
    FrmApplication& w = Start();
    const std::vector<ConfigRow> before = ReadRows();
    const QString address = w.txtIPAddress->Text();
    Type(w, Entries{.company = QStringLiteral("   "),
                    .server = QStringLiteral("localhost"),
                    .password = QStringLiteral("never-stored")});
    Click(w, kSaveButton);
    ExpectOneBox(texts::kEnterCompany, MsgIcon::Information);
    EXPECT_EQ(w.txtIPAddress->Text(), address);
    EXPECT_EQ(state.CurrentId, 12);
    EXPECT_TRUE(SameRows(ReadRows(), before));
}

// ---- A write that fails ----

struct FailedWriteCase : NamedCase {
    bool newRow;
    const char* outside; // run by another program just before Save
    std::optional<QString> password;
    int failingStep;
    const char* cure; // lets the next Save through; nullptr: row 12 put back as shown
};

const FailedWriteCase kFailedWriteCases[] = {
    // Put back as it was, so the next Save meets no change made elsewhere.
    {{"row_removed_behind_the_windows_back"}, false, "DELETE FROM Config WHERE Id = 12", std::nullopt, 130, nullptr},
    {{"update_rejected"},
     false,
     "CREATE TRIGGER reject BEFORE UPDATE ON Config WHEN NEW.Company_name = 'edited' "
     "BEGIN SELECT RAISE(ABORT, 'rejected'); END",
     QStringLiteral("typed-pw"),
     215,
     "DROP TRIGGER reject"},
    // SQLCipher reports success but no row took the change.
    {{"update_that_reaches_no_row"},
     false,
     "CREATE TRIGGER reject BEFORE UPDATE ON Config WHEN NEW.Company_name = 'edited' "
     "BEGIN SELECT RAISE(IGNORE); END",
     std::nullopt,
     215,
     "DROP TRIGGER reject"},
    {{"append_rejected"},
     true,
     "CREATE TRIGGER reject BEFORE INSERT ON Config BEGIN SELECT RAISE(ABORT, 'rejected'); END",
     std::nullopt,
     215,
     "DROP TRIGGER reject"},
    {{"append_rejected_password_typed"},
     true,
     "CREATE TRIGGER reject BEFORE INSERT ON Config BEGIN SELECT RAISE(ABORT, 'rejected'); END",
     QStringLiteral("typed-pw"),
     215,
     "DROP TRIGGER reject"},
};

class RecordCommandsFailedWrite : public RecordCommands, public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(RecordCommandsFailedWrite, FailedWriteRollsBackAndKeepsTheEntries)
{
    const FailedWriteCase& c = GetParam();
    InsertRows(threeRows);
    FrmApplication& w = Start();
    if (c.newRow)
        Click(w, kNewButton);
    const qint32 id = state.CurrentId;
    const QString shownId = w.txtId->text();
    const QString storedPassword = w.StoredPassword;
    RunOutside(c.outside);
    const std::vector<ConfigRow> before = ReadRows();
    const Entries entries{.password = c.password, .ticked = true};
    Type(w, entries);
    Click(w, kSaveButton);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("\r\nAt line:%1\r\n4").arg(c.failingStep)))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(process.exitCodes.empty());
    EXPECT_FALSE(state.DbConnection.InTransaction());
    // Row 3 keeps its flag: the clearing went back with the write.
    EXPECT_TRUE(SameRows(ReadRows(), before));

    EXPECT_EQ(state.CurrentId, id);
    EXPECT_EQ(w.txtId->text(), shownId);
    EXPECT_EQ(w.txtCompany_name->text(), entries.company);
    EXPECT_EQ(w.txtServer_Name->text(), entries.server);
    EXPECT_EQ(w.txtDataBase_Name->text(), entries.database);
    EXPECT_EQ(w.txtUser_Name->text(), entries.user);
    EXPECT_TRUE(w.chkDefaultDb->isChecked());
    EXPECT_TRUE(w.StoredPassword == storedPassword);
    if (c.password) {
        EXPECT_TRUE(w.txtUser_Password->text() == *c.password);
        EXPECT_EQ(w.PasswordChanged, VbTrue);
    } else {
        // Still the placeholder, never the real password in clear.
        EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);
        EXPECT_EQ(w.PasswordChanged, VbFalse);
    }

    // Once the file takes writes again, the same entries save as they would have.
    if (c.cure)
        RunOutside(c.cure);
    else
        InsertRows({threeRows[2]});
    boxes.shown.clear();
    Click(w, kSaveButton);
    ExpectOneBox(c.newRow ? texts::kSavedNew : texts::kSavedExisting, MsgIcon::Information);
    const qint32 savedId = c.newRow ? 13 : 12;
    EXPECT_EQ(state.CurrentId, savedId);
    const std::optional<ConfigRow> saved = ReadRow(savedId);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->company, entries.company);
    EXPECT_TRUE(saved->password == c.password.value_or(storedPassword));
    EXPECT_EQ(ReadRow(3)->defaultDb, std::optional<qint64>(0));
    EXPECT_EQ(saved->defaultDb, std::optional<qint64>(1));
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsFailedWrite, testing::ValuesIn(kFailedWriteCases), CaseName());

// ---- Delete ----

struct DeleteCase : NamedCase {
    qint32 deleted;
    const char* outside; // another program, before Delete
    qint32 shown;
    QString company;
    QString password;
};

const DeleteCase kDeleteCases[] = {
    {{"middle_row"}, 7, nullptr, 3, "a", "pw-three"},
    {{"newest_row"}, 12, nullptr, 7, "b", "pw-seven"},
    {{"lowest_row"}, 3, nullptr, 7, "b", "pw-seven"},
    // Nothing to delete, but the command goes on as usual.
    {{"row_already_removed_by_another_program"}, 7, "DELETE FROM Config WHERE Id = 7", 3, "a", "pw-three"},
};

class RecordCommandsDelete : public RecordCommands, public testing::WithParamInterface<DeleteCase> {};

TEST_P(RecordCommandsDelete, DeleteShowsTheNearestRowBelowElseAbove)
{
    const DeleteCase& c = GetParam();
    InsertRows(threeRows);
    FrmApplication& w = Start();
    ShowRow(w, c.deleted);
    if (c.outside)
        RunOutside(c.outside);
    boxes.answers = {MsgAnswer::Yes};
    Click(w, kDeleteButton);

    ASSERT_EQ(ShownTexts(), (QStringList{texts::kDeleteQuestion, texts::kDeleted}));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Information);
    EXPECT_EQ(boxes.shown[1].buttons, MsgButtons::Ok);
    EXPECT_FALSE(ReadRow(c.deleted).has_value());
    EXPECT_EQ(ReadRows().size(), 2u);
    EXPECT_EQ(state.CurrentId, c.shown);
    EXPECT_EQ(w.txtId->text(), QString::number(c.shown));
    EXPECT_EQ(w.txtCompany_name->text(), c.company);
    ExpectPasswordKept(w, c.password);
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsDelete, testing::ValuesIn(kDeleteCases), CaseName());

struct RefusedDeleteCase : NamedCase {
    MsgAnswer answer;
};

const RefusedDeleteCase kRefusedDeleteCases[] = {
    {{"no"}, MsgAnswer::No},
    {{"ok"}, MsgAnswer::Ok},
};

class RecordCommandsRefusedDelete : public RecordCommands, public testing::WithParamInterface<RefusedDeleteCase> {};

TEST_P(RecordCommandsRefusedDelete, DeleteAsksAfterPuttingTheStoredRowBack)
{
    InsertRows(threeRows);
    FrmApplication& w = Start();
    ShowRow(w, 7);
    Type(w, Entries{.password = QStringLiteral("unsaved-pw"), .ticked = true});
    struct {
        QString company, server, user, passwordBox;
        bool ticked = true;
        bool storedIsRow = false;
        qint16 changed = VbTrue;
    } atQuestion;
    boxes.onShow = [&](const ShownMessageBox&) {
        atQuestion = {
            w.txtCompany_name->text(),  w.txtServer_Name->text(),    w.txtUser_Name->text(),
            w.txtUser_Password->text(), w.chkDefaultDb->isChecked(), w.StoredPassword == QStringLiteral("pw-seven"),
            w.PasswordChanged};
    };
    boxes.answers = {GetParam().answer};
    Click(w, kDeleteButton);

    ASSERT_EQ(ShownTexts(), QStringList{texts::kDeleteQuestion});
    EXPECT_EQ(atQuestion.company, QStringLiteral("b"));
    EXPECT_EQ(atQuestion.server, ConfigRow{}.server);
    EXPECT_EQ(atQuestion.user, QStringLiteral("sa"));
    EXPECT_TRUE(atQuestion.passwordBox == settings.PasswordPlaceholder);
    EXPECT_FALSE(atQuestion.ticked); // Null reads as clear
    EXPECT_TRUE(atQuestion.storedIsRow);
    EXPECT_EQ(atQuestion.changed, VbFalse);

    EXPECT_EQ(ReadRows().size(), 3u);
    EXPECT_EQ(state.CurrentId, 7);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("b"));
    ExpectPasswordKept(w, QStringLiteral("pw-seven"));
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsRefusedDelete, testing::ValuesIn(kRefusedDeleteCases), CaseName());

TEST_F(RecordCommands, DeleteOfTheLastRowIsRefused)
{
    InsertRows({{.id = 4, .company = QStringLiteral("only")}});
    FrmApplication& w = Start();
    boxes.answers = {MsgAnswer::Yes};
    Click(w, kDeleteButton);
    ASSERT_EQ(ShownTexts(), (QStringList{texts::kDeleteQuestion, texts::kDeleteRefused}));
    EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Critical);
    EXPECT_EQ(boxes.shown[1].buttons, MsgButtons::Ok);
    EXPECT_TRUE(ReadRow(4).has_value());
    EXPECT_EQ(state.CurrentId, 4);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("only"));
}

struct NoCurrentRowCase : NamedCase {
    bool emptyTable;
};

const NoCurrentRowCase kNoCurrentRowCases[] = {{{"after_new"}, false}, {{"empty_table"}, true}};

class RecordCommandsNoCurrentRow : public RecordCommands, public testing::WithParamInterface<NoCurrentRowCase> {};

TEST_P(RecordCommandsNoCurrentRow, DeleteAsksNothingWhileNoRowIsCurrent)
{
    const NoCurrentRowCase& c = GetParam();
    InsertRows(c.emptyTable ? std::vector<ConfigRow>{} : threeRows);
    FrmApplication& w = Start();
    Click(w, kNewButton);
    w.txtCompany_name->setText(QStringLiteral("typed"));
    boxes.answers = {MsgAnswer::Yes};
    Click(w, kDeleteButton);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(boxes.answers.size(), 1u);
    EXPECT_EQ(ReadRows().size(), c.emptyTable ? 0u : 3u);
    EXPECT_EQ(state.CurrentId, 0);
    // No stored row to put back: the entries stay.
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("typed"));
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsNoCurrentRow, testing::ValuesIn(kNoCurrentRowCases), CaseName());

// The last other row goes while the outcome is on show: nothing is left.
TEST_F(RecordCommands, DeleteLeavingNoRowEmptiesEveryBox)
{
    InsertRows({{.id = 5, .defaultDb = 1}, {.id = 9, .defaultDb = 1}});
    FrmApplication& w = Start();
    boxes.answers = {MsgAnswer::Yes};
    boxes.onShow = [this](const ShownMessageBox& box) {
        if (box.text == texts::kDeleted)
            RunOutside("DELETE FROM Config");
    };
    Click(w, kDeleteButton);

    ASSERT_EQ(ShownTexts(), (QStringList{texts::kDeleteQuestion, texts::kDeleted, texts::kNoRowLeft}));
    EXPECT_EQ(boxes.shown[2].icon, MsgIcon::Critical);
    EXPECT_EQ(boxes.shown[2].buttons, MsgButtons::Ok);
    EXPECT_EQ(state.CurrentId, 0);
    for (const QLineEdit* box : {w.txtId, w.txtDataBase_Type, w.txtCompany_name, w.txtServer_Name, w.txtDataBase_Name,
                                 w.txtUser_Name, w.txtUser_Password}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->text().isEmpty());
    }
    EXPECT_TRUE(w.chkDefaultDb->isChecked());
    // Emptying the box counts as a change of the password.
    EXPECT_EQ(w.PasswordChanged, VbTrue);
    EXPECT_TRUE(ReadRows().empty());
    EXPECT_TRUE(process.exitCodes.empty());
}

struct LastRecordCase : NamedCase {
    size_t rows;
    bool last;
};

const LastRecordCase kLastRecordCases[] = {
    {{"no_rows"}, 0, true},
    {{"one_row"}, 1, true},
    {{"two_rows"}, 2, false},
    {{"three_rows"}, 3, false},
};

class RecordCommandsLastRecord : public RecordCommands, public testing::WithParamInterface<LastRecordCase> {};

TEST_P(RecordCommandsLastRecord, IsLastRecordForAtMostOneRow)
{
    const LastRecordCase& c = GetParam();
    InsertRows(std::vector<ConfigRow>(threeRows.begin(), threeRows.begin() + c.rows));
    FrmApplication& w = Start();
    EXPECT_EQ(w.IsLastRecord(), c.last);
}

INSTANTIATE_TEST_SUITE_P(Window, RecordCommandsLastRecord, testing::ValuesIn(kLastRecordCases), CaseName());

} // namespace
} // namespace quorlan::test_support
