#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "qt_print.h"
#include "store/password_scrambling.h"
#include "store/settings_file.h"
#include "support/named_case.h"
#include "support/other_program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kOldPassword = QStringLiteral("admin-test-Old-3Kp");
const QString kNewPassword = QStringLiteral("admin-test-New-\u0633\u0644\u0627\u0645-8Zr");
constexpr quint8 kKey = 0x3B;
// The clear password of row 1, with a NUL inside: it must never be printed.
const QString kSecret = QStringLiteral("s3cr") + QChar(0) + QStringLiteral("et");

// quorlan-settings-db on real files, as an administrator's script runs it.
class SettingsAdmin : public AdminToolTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(kOldPassword));
        CreateSettingsDatabase(path, kOldPassword);
        environment.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kKey));
    }

    // Rows written as another program would: a Persian company, Null fields,
    // a NUL in a stored password, a gap between the Ids.
    void InsertRows()
    {
        OtherProgram other(path, kOldPassword);
        const SqliteStatement insert = other.Prepare(
            "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password,"
            " DefaultDb) VALUES (1, ?1, 'sql01', 'Ledger', 'SQL Server Authentication', 'sa', ?2, 1),"
            " (5, 'tab' || char(9) || 'bed', NULL, NULL, NULL, NULL, NULL, NULL)");
        const QString company = QStringLiteral("شرکت پخش سپيدار");
        const QString stored = EncodePassword(kSecret, kKey);
        sqlite3_bind_text16(insert.get(), 1, company.utf16(), static_cast<int>(company.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(insert.get(), 2, stored.utf16(), static_cast<int>(stored.size() * 2), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
    }

    QStringList DefaultIds(const QString& password)
    {
        OtherProgram other(path, password);
        const SqliteStatement select = other.Prepare("SELECT Id FROM Config WHERE DefaultDb IS NOT 0 ORDER BY Id");
        QStringList ids;
        while (sqlite3_step(select.get()) == SQLITE_ROW)
            ids << QString::number(sqlite3_column_int64(select.get(), 0));
        return ids;
    }

    // Whether the file opens with this password, is whole, and holds rows rows.
    bool OpensWithAllRows(const QString& password, int rows)
    {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(SqliteFileName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const SqliteDatabase db(raw);
        if (opened != SQLITE_OK)
            return false;
        const QByteArray key = password.toUtf8();
        sqlite3_key(raw, key.constData(), static_cast<int>(key.size()));
        const auto first = [raw](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
            const SqliteStatement owner(statement);
            if (!statement || sqlite3_step(statement) != SQLITE_ROW)
                return QByteArray();
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        };
        return first("PRAGMA integrity_check") == "ok"
               && first("SELECT count(*) FROM Config") == QByteArray::number(rows);
    }
};

TEST_F(SettingsAdmin, ListsEveryRowNeverAPassword)
{
    InsertRows();
    const Outcome tsv = Admin({QStringLiteral("list"), path});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err.toStdString();
    EXPECT_EQ(tsv.out, QStringLiteral("1\tشرکت پخش سپيدار\tsql01\tLedger\tsa\tSQL Server Authentication\t1\n"
                                      "5\ttab\\tbed\t\t\t\t\t\n"));
    EXPECT_FALSE(tsv.out.contains(QStringLiteral("s3cr")));
    EXPECT_FALSE(tsv.out.contains(EncodePassword(kSecret, kKey)));

    const Outcome json = Admin({QStringLiteral("list"), path, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    const QJsonArray rows = document.array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("Company_name")].toString(), QStringLiteral("شرکت پخش سپيدار"));
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("Id")].toInt(), 5);
    EXPECT_TRUE(rows[1].toObject()[QStringLiteral("Server_Name")].isNull());
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("Company_name")].toString(), QStringLiteral("tab\tbed"));
    EXPECT_FALSE(rows[0].toObject().contains(QStringLiteral("User_Password")));
    EXPECT_FALSE(json.out.contains(QStringLiteral("s3cr")));
    // Control characters are escaped in the JSON text itself.
    EXPECT_TRUE(json.out.contains(QStringLiteral("tab\\tbed")));
}

// jq reads the JSON listing, where a script would.
TEST_F(SettingsAdmin, ListedJsonReadsWithJq)
{
    InsertRows();
    const Outcome json = Admin({QStringLiteral("list"), path, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
    ASSERT_FALSE(jq.isEmpty()) << "jq is installed by scripts/setup.sh";
    const Outcome read = RunChild(jq, {QStringLiteral("-r"), QStringLiteral(".[0].Company_name")},
                                  QProcessEnvironment::systemEnvironment(), json.out.toUtf8());
    EXPECT_EQ(read.out, QStringLiteral("شرکت پخش سپيدار\n"));
}

TEST_F(SettingsAdmin, ExportsOneRowALineInAStableOrder)
{
    InsertRows();
    const QString out = folder.filePath(QStringLiteral("settings.json"));
    ASSERT_EQ(Admin({QStringLiteral("export"), path, out}).exitCode, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    const QList<QByteArray> lines = first.split('\n');
    ASSERT_EQ(lines.size(), 5); // [, two rows, ], and the end of the last line
    EXPECT_EQ(lines[0], "[");
    EXPECT_TRUE(lines[1].startsWith("{\"Company_name\":")) << lines[1].toStdString();
    EXPECT_EQ(lines[3], "]");
    EXPECT_FALSE(first.contains("User_Password"));
    EXPECT_FALSE(first.contains("s3cr"));
    file.close();
    // The same rows, the same bytes.
    ASSERT_EQ(Admin({QStringLiteral("export"), path, out}).exitCode, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == first);
}

struct FaultCase : NamedCase {
    const char* sql; // run by another program on a file with two good rows
    const char* finding; // a line of the check's output
};

const FaultCase kFaults[] = {
    {{"two_defaults"}, "UPDATE Config SET DefaultDb = 1", "More than one row is the default: Id 1, 5"},
    {{"text_default"},
     "UPDATE Config SET DefaultDb = 'yes' WHERE Id = 5",
     "The DefaultDb in the row with Id 5 is neither true nor false: yes"},
    // The Persian yeh U+06CC is no character of the code page.
    {{"undecodable_password"},
     "UPDATE Config SET User_Password = char(1740) WHERE Id = 5",
     "The stored password of Id 5 does not decode to characters of the code page"},
    {{"missing_column"},
     "CREATE TABLE Copy AS SELECT Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Password,"
     " DefaultDb FROM Config; DROP TABLE Config; ALTER TABLE Copy RENAME TO Config",
     "The table Config has no column User_Name"},
};

class SettingsAdminCheck : public SettingsAdmin, public testing::WithParamInterface<FaultCase> {};

TEST_P(SettingsAdminCheck, NamesEachFaultAndWritesNothing)
{
    InsertRows();
    const Outcome clean = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString() << clean.err.toStdString();
    EXPECT_EQ(clean.out, QStringLiteral("ok\n"));

    OtherProgram(path, kOldPassword).Run(GetParam().sql);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const Outcome found = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_TRUE(found.out.split(u'\n').contains(QLatin1String(GetParam().finding))) << found.out.toStdString();
    EXPECT_FALSE(found.out.contains(QStringLiteral("s3cr")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminCheck, testing::ValuesIn(kFaults), CaseName());

TEST_F(SettingsAdmin, EveryCommandRefusesAMissingFileAWrongPasswordOrAForeignFile)
{
    const QString missing = folder.filePath(QStringLiteral("missing.DLL"));
    const QString foreign = folder.filePath(QStringLiteral("foreign.DLL"));
    CreateSettingsDatabase(foreign, kOldPassword);
    OtherProgram(foreign, kOldPassword).Run("DROP TABLE Config");
    const QList<QStringList> commands = {
        {QStringLiteral("list")},
        {QStringLiteral("check")},
        {QStringLiteral("set-default"), QString(), QStringLiteral("1")},
        {QStringLiteral("rekey")},
        {QStringLiteral("export"), QString(), folder.filePath(QStringLiteral("out.json"))}};
    for (const QStringList& command : commands) {
        for (const QString& file : {missing, foreign, path}) {
            SCOPED_TRACE((command[0] + u' ' + QFileInfo(file).fileName()).toStdString());
            QStringList arguments = command;
            if (arguments.size() == 1)
                arguments << file;
            else
                arguments[1] = file;
            QProcessEnvironment wrong = environment;
            if (file == path)
                environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), QStringLiteral("not-the-password"));
            const Outcome outcome = Admin(arguments, kNewPassword.toUtf8() + '\n');
            environment = wrong;
            EXPECT_EQ(outcome.exitCode, 1);
            // The check reports what it finds on standard output, the others on standard error.
            EXPECT_FALSE((outcome.err + outcome.out).isEmpty());
            EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.json"))));
        }
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(OpensWithAllRows(kOldPassword, 0));
}

// Another program left two defaults; set-default leaves exactly one.
TEST_F(SettingsAdmin, SetDefaultLeavesOneDefaultAndAnUnknownIdChangesNothing)
{
    InsertRows();
    OtherProgram(path, kOldPassword).Run("UPDATE Config SET DefaultDb = 1");
    ASSERT_EQ(DefaultIds(kOldPassword), (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
    const Outcome unknown = Admin({QStringLiteral("set-default"), path, QStringLiteral("9")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("there is no row with Id 9; nothing was changed")));
    EXPECT_EQ(DefaultIds(kOldPassword), (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
    ASSERT_EQ(Admin({QStringLiteral("set-default"), path, QStringLiteral("5")}).exitCode, 0);
    EXPECT_EQ(DefaultIds(kOldPassword), QStringList{QStringLiteral("5")});
}

TEST_F(SettingsAdmin, RekeyMovesTheFileToTheNewPasswordForEveryReader)
{
    InsertRows();
    const Outcome rekey = Admin({QStringLiteral("rekey"), path}, kNewPassword.toUtf8() + '\n');
    ASSERT_EQ(rekey.exitCode, 0) << rekey.err.toStdString();
    EXPECT_FALSE(rekey.err.contains(kNewPassword));
    EXPECT_FALSE(OpensWithAllRows(kOldPassword, 2));
    EXPECT_TRUE(OpensWithAllRows(kNewPassword, 2));

    // The stand-in main program, and the window's own store, on the new password.
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Data")));
    ASSERT_TRUE(QFile::copy(path, SettingsFilePath(program.path())));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QUORLAN_BIN_DIR "/Harnwick.exe"), program.filePath(QStringLiteral("Harnwick.exe"))));
    QProcessEnvironment moved = environment;
    moved.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), kNewPassword);
    const Outcome listed =
        RunChild(program.filePath(QStringLiteral("Harnwick.exe")), {QStringLiteral("--list")}, moved);
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out.count(u'\n'), 2);
    EXPECT_EQ(RunChild(Tool(), {QStringLiteral("check"), path}, moved).out, QStringLiteral("ok\n"));
}

// The stock tool with PRAGMA key alone.
TEST_F(SettingsAdmin, RekeyedFileOpensInTheStockToolWithTheNewKeyAlone)
{
    InsertRows();
    ASSERT_EQ(Admin({QStringLiteral("rekey"), path}, kNewPassword.toUtf8() + '\n').exitCode, 0);
    const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    ASSERT_FALSE(sqlcipher.isEmpty()) << "sqlcipher is installed by scripts/setup.sh";
    const QByteArray script = "PRAGMA key = '" + kNewPassword.toUtf8() + "';\nSELECT count(*) FROM Config;\n";
    const Outcome stock = RunChild(sqlcipher, {path}, QProcessEnvironment::systemEnvironment(), script);
    EXPECT_TRUE(stock.out.endsWith(QStringLiteral("2\n"))) << stock.out.toStdString() << stock.err.toStdString();
}

TEST_F(SettingsAdmin, RekeyWithoutANewPasswordChangesNothing)
{
    InsertRows();
    for (const QByteArray& input : {QByteArray(), QByteArray("\n"), QByteArray("bad\xFFutf8\n")}) {
        SCOPED_TRACE(input.size());
        const Outcome outcome = Admin({QStringLiteral("rekey"), path}, input);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("nothing was changed"))) << outcome.err.toStdString();
        EXPECT_TRUE(OpensWithAllRows(kOldPassword, 2));
    }
}

// Killed at any moment, the file opens with exactly one of the two
// passwords, whole, with every row.
TEST_F(SettingsAdmin, RekeyKilledAtRandomMomentsLeavesOneWorkingPassword)
{
    constexpr int kRows = 1500;
    QFile::remove(path);
    QProcessEnvironment create = environment;
    ASSERT_EQ(
        RunChild(Tool(), {QStringLiteral("create"), path, QStringLiteral("--sample"), QString::number(kRows)}, create)
            .exitCode,
        0);
    // How long a whole rekey of this file takes here (a sanitized build is
    // many times slower), so that the kills fall before, during and after it.
    const QString copy = path + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(path, copy));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(RunChild(Tool(), {QStringLiteral("rekey"), copy}, environment, "measured\n").exitCode, 0);
    const int whole = std::max(10, static_cast<int>(clock.elapsed()));
    QFile::remove(copy);
    QRandomGenerator random(241226);
    QString current = kOldPassword;
    int changed = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString next = QStringLiteral("round-%1-%2").arg(round).arg(kNewPassword);
        QProcessEnvironment withCurrent = environment;
        withCurrent.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), current);
        QProcess child;
        child.setProcessEnvironment(withCurrent);
        child.start(Tool(), {QStringLiteral("rekey"), path});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The first round is killed before the child has its new password,
        // the last one runs to its end, whatever the machine's speed: the
        // file is seen on both sides of a rekey. The others fall at random.
        if (round > 0) {
            child.write(next.toUtf8() + '\n');
            child.closeWriteChannel();
        }
        if (round == kRounds - 1)
            EXPECT_TRUE(child.waitForFinished(60000)) << "the last rekey did not end";
        else if (round > 0)
            QTest::qWait(static_cast<int>(random.bounded(whole / 5, whole * 3 / 2)));
        // At once, with no chance to clean up (SIGKILL, TerminateProcess);
        // nothing when the child has ended.
        child.kill();
        child.waitForFinished(10000);

        // A reader first, which opens the file read-only: with one of the two
        // passwords it rolls back what the killed rekey left in its journal.
        QProcessEnvironment withNext = environment;
        withNext.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), next);
        const Outcome listedWithCurrent = RunChild(Tool(), {QStringLiteral("list"), path}, withCurrent);
        const Outcome listed = listedWithCurrent.exitCode == 0
                                   ? listedWithCurrent
                                   : RunChild(Tool(), {QStringLiteral("list"), path}, withNext);
        EXPECT_EQ(listed.exitCode, 0) << listedWithCurrent.err.toStdString() << listed.err.toStdString();

        const bool old = OpensWithAllRows(current, kRows);
        const bool fresh = !old && OpensWithAllRows(next, kRows);
        EXPECT_TRUE(old || fresh) << "the file opens with neither password";
        if (fresh) {
            current = next;
            ++changed;
        }
        if (HasFailure())
            return;
    }
    // The first round changed nothing and the last one went through.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, kRounds);
}

} // namespace
} // namespace quorlan::test_support
