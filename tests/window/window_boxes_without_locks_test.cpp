#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"
#include "forms/toolbar.h"
#include "support/named_case.h"

#include <QCheckBox>
#include <QLineEdit>

#include <ostream>

namespace quorlan::test_support {
namespace {

// Whatever a command shows, it shows with the file free: while a box waits
// for the user, no transaction of the window is open and another program
// takes the write lock at once.
class BoxesWithoutLocks : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        boxes.onShow = [this](const ShownMessageBox& box) {
            SCOPED_TRACE(box.text.toStdString());
            EXPECT_FALSE(state.DbConnection.InTransaction());
            OtherProgram other(databasePath, settings.DatabasePassword);
            // No waiting: a lock held by the window fails at once.
            sqlite3_busy_timeout(other.Handle(), 0);
            if (other.Run("BEGIN IMMEDIATE"))
                other.Run("ROLLBACK");
            ++checked;
        };
    }

public:
    // What the cases do.
    void Click(FrmApplication& w, int index) { w.Toolbar1_ButtonClick(&w.Buttons(index)); }
    void RunOutside(const char* sql) { OtherProgram(databasePath, settings.DatabasePassword).Run(sql); }
    // SQLCipher refuses every statement of this kind (INSERT, UPDATE, DELETE) on Config.
    void Refuse(const char* statement)
    {
        const QString trigger = QStringLiteral("CREATE TRIGGER Refuse BEFORE %1 ON Config BEGIN "
                                               "SELECT RAISE(ABORT, 'refused by a trigger'); END")
                                    .arg(QLatin1String(statement));
        RunOutside(trigger.toUtf8().constData());
    }
    void AnswerYes() { boxes.answers = {MsgAnswer::Yes}; }
    void FillNewRow(FrmApplication& w)
    {
        w.txtCompany_name->setText(QStringLiteral("new"));
        w.txtServer_Name->setText(QStringLiteral("sql03"));
        w.txtDataBase_Name->setText(QStringLiteral("Db"));
    }

protected:
    int checked = 0;
};

struct CommandCase : NamedCase {
    // Rows 7 and 12 are in the file, row 12 on show, the company box edited.
    void (*run)(BoxesWithoutLocks& test, FrmApplication& w);
    // A piece of each box's text, in order.
    QStringList says;
};

const CommandCase kCommands[] = {
    // The save fails once it holds the write lock: its report comes after
    // the roll-back, with the step and lock type as before.
    {{"save_of_a_row_another_program_removed"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.RunOutside("DELETE FROM Config WHERE Id = 12");
         t.Click(w, kSaveButton);
     },
     {QStringLiteral("current record.\r\nAt line:130\r\n4")}},
    {{"save_the_engine_refuses"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.Refuse("UPDATE");
         t.Click(w, kSaveButton);
     },
     {QStringLiteral("\r\nAt line:215\r\n4")}},
    {{"save_of_a_new_row_the_engine_refuses"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.Refuse("INSERT");
         t.Click(w, kNewButton);
         t.FillNewRow(w);
         t.Click(w, kSaveButton);
     },
     {QStringLiteral("\r\nAt line:215\r\n4")}},
    {{"save_that_clears_the_other_defaults_the_engine_refuses"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.RunOutside("UPDATE Config SET DefaultDb = 1 WHERE Id = 7");
         t.Refuse("UPDATE");
         w.chkDefaultDb->setChecked(true);
         t.Click(w, kSaveButton);
     },
     {QStringLiteral("\r\nAt line:10\r\n4")}},
    {{"save_over_another_programs_change"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.RunOutside("UPDATE Config SET DataBase_Name = 'OtherDb' WHERE Id = 12");
         t.Click(w, kSaveButton);
     },
     {texts::kChangedElsewhere}},
    {{"save_written"},
     [](BoxesWithoutLocks& t, FrmApplication& w) { t.Click(w, kSaveButton); },
     {texts::kSavedExisting}},
    {{"save_of_a_new_row_written"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.Click(w, kNewButton);
         t.FillNewRow(w);
         t.Click(w, kSaveButton);
     },
     {texts::kSavedNew}},
    {{"save_refused_by_the_check"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         w.txtCompany_name->clear();
         t.Click(w, kSaveButton);
     },
     {texts::kEnterCompany}},
    {{"delete_done"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.AnswerYes();
         t.Click(w, kDeleteButton);
     },
     {texts::kDeleteQuestion, texts::kDeleted}},
    {{"delete_of_the_last_row_refused"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.RunOutside("DELETE FROM Config WHERE Id = 7");
         t.AnswerYes();
         t.Click(w, kDeleteButton);
     },
     {texts::kDeleteQuestion, texts::kDeleteRefused}},
    {{"delete_the_engine_refuses"},
     [](BoxesWithoutLocks& t, FrmApplication& w) {
         t.Refuse("DELETE");
         t.AnswerYes();
         t.Click(w, kDeleteButton);
     },
     {texts::kDeleteQuestion, texts::kNotDeleted + QStringLiteral("\n\nrefused by a trigger (")}},
};

class ABoxOfACommand : public BoxesWithoutLocks, public testing::WithParamInterface<CommandCase> {};

TEST_P(ABoxOfACommand, WaitsWithTheFileFree)
{
    const CommandCase& c = GetParam();
    InsertRows({{.id = 7}, {.id = 12}});
    FrmApplication& w = Start();
    w.txtCompany_name->setText(QStringLiteral("edited"));
    c.run(*this, w);

    const QStringList shown = ShownTexts();
    ASSERT_EQ(shown.size(), c.says.size()) << shown.join(u'|').toStdString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].contains(c.says[i])) << shown[i].toStdString();
    }
    EXPECT_EQ(checked, shown.size());
    EXPECT_TRUE(process.exitCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, ABoxOfACommand, testing::ValuesIn(kCommands), CaseName());

// A failed save keeps what the user typed, and the next save, once the file
// allows it, writes it.
TEST_F(BoxesWithoutLocks, AfterTheSaveErrorTheEntriesStayAndTheNextSaveWritesThem)
{
    InsertRows({{.id = 7}, {.id = 12}});
    FrmApplication& w = Start();
    Refuse("UPDATE");
    w.txtCompany_name->setText(QStringLiteral("edited"));
    Click(w, kSaveButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("edited"));
    EXPECT_EQ(w.txtUser_Password->text(), settings.PasswordPlaceholder);
    EXPECT_EQ(w.PasswordChanged, VbFalse);

    RunOutside("DROP TRIGGER Refuse");
    Click(w, kSaveButton);
    EXPECT_EQ(ShownTexts().back(), texts::kSavedExisting);
    const std::optional<ConfigRow> stored = ReadRow(12);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QStringLiteral("edited"));
    EXPECT_TRUE(stored->password == QStringLiteral("secret"));
}

} // namespace
} // namespace quorlan::test_support
