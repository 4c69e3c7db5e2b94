#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "qt_print.h"
#include "settings_db/apply_input.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/password_scrambling.h"
#include "store/settings_file.h"
#include "store/transaction.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <sddl.h>
#else
#include <sys/stat.h>
#endif

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kDatabasePassword = QStringLiteral("apply-test-Db-5Hw");
constexpr quint8 kKey = 0x2D;
const QString kPassword1 = QStringLiteral("first-Pw-1");
const QString kPassword2 = QStringLiteral("second-Pw-2");
const QString kPassword4 = QStringLiteral("fourth-Pw-4");
// Persian letters that the code page holds.
const QString kNewPassword = QStringLiteral("new-Pw-\u0633\u0644\u0627\u0645");
const QString kChangedPassword = QStringLiteral("changed-Pw-4");
const QString kCompany1 = QStringLiteral("شرکت پخش سپيدار");

constexpr const char kNothingToChange[] = "nothing to change\n0 added, 0 changed, 0 removed\n";

// quorlan-settings-db apply on real files, as an administrator's script runs
// it, with the stand-in main program reading the passwords back.
class SettingsAdminApply : public AdminToolTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(kDatabasePassword));
        CreateSettingsDatabase(path, kDatabasePassword);
        // Harnwick reads the settings file beside itself.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLAN_BIN_DIR "/Harnwick.exe"),
                                folder.filePath(QStringLiteral("Harnwick.exe"))));
        environment.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kKey));
        environment.remove(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"));
        rowsPath = folder.filePath(QStringLiteral("rows.json"));
        passwordsPath = folder.filePath(QStringLiteral("passwords.json"));
    }

    Outcome Apply(const QStringList& options = {}, const QByteArray& input = {})
    {
        return Admin(QStringList{QStringLiteral("apply"), path, rowsPath} + options, input);
    }

    // Three rows as another program wrote them, a gap between the Ids.
    void InsertRows()
    {
        OtherProgram other(path, kDatabasePassword);
        const SqliteStatement insert = other.Prepare(
            "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password,"
            " DefaultDb) VALUES (?1, ?2, ?3, ?4, 'SQL Server Authentication', ?5, ?6, ?7)");
        const struct {
            int id;
            QString company, server, database, user, password;
            int defaultDb;
        } rows[] = {
            {1, kCompany1, QStringLiteral("sql01"), QStringLiteral("Ledger"), QStringLiteral("sa"), kPassword1, 1},
            {2, QStringLiteral("Pars Trading"), QStringLiteral("10.0.0.5"), QStringLiteral("Sales"),
             QStringLiteral("sales"), kPassword2, 0},
            {4, QStringLiteral("Kaveh"), QStringLiteral("db-tabriz"), QStringLiteral("Mis"), QStringLiteral("acc"),
             kPassword4, 0},
        };
        const auto bind = [&](int index, const QString& text) {
            sqlite3_bind_text16(insert.get(), index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
        };
        for (const auto& row : rows) {
            sqlite3_bind_int(insert.get(), 1, row.id);
            bind(2, row.company);
            bind(3, row.server);
            bind(4, row.database);
            bind(5, row.user);
            bind(6, EncodePassword(row.password, kKey));
            sqlite3_bind_int(insert.get(), 7, row.defaultDb);
            ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
            sqlite3_reset(insert.get());
        }
    }

    QByteArray FileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The rows as export writes them, to edit. A failed export stops the
    // test here, before it reaches into rows that are not there.
    void ExportRows(QJsonArray& rows)
    {
        const QString out = folder.filePath(QStringLiteral("exported.json"));
        const Outcome exported = Admin({QStringLiteral("export"), path, out});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        rows = QJsonDocument::fromJson(file.readAll()).array();
        ASSERT_FALSE(rows.isEmpty());
    }

    void WriteRows(const QJsonArray& rows) { WriteFile(rowsPath, QJsonDocument(rows).toJson(), 0600); }

    void WritePasswords(const QJsonObject& passwords, int mode = 0600)
    {
        WriteFile(passwordsPath, QJsonDocument(passwords).toJson(), mode);
    }

    // MODE is 0600 (its owner's alone) or 0644 (everyone may read it). On
    // Windows that is the access list of a new file: the owner and the system,
    // and everyone reading for 0644. A file another handle holds is emptied
    // and keeps its list.
    static void WriteFile(const QString& name, const QByteArray& bytes, int mode)
    {
#ifdef _WIN32
        QFile::remove(name);
        const wchar_t* list =
            mode == 0600 ? L"D:P(A;;FA;;;OW)(A;;FA;;;SY)" : L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FR;;;WD)";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor, nullptr));
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        const HANDLE file = CreateFileW(QDir::toNativeSeparators(name).toStdWString().c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &attributes,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        LocalFree(descriptor);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        const bool wrote = ::WriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_TRUE(wrote);
        ASSERT_EQ(written, static_cast<DWORD>(bytes.size()));
#else
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), static_cast<mode_t>(mode)), 0);
#endif
    }

    // Each row's stored password, byte for byte.
    std::map<qint64, QByteArray> StoredPasswords()
    {
        OtherProgram other(path, kDatabasePassword);
        const SqliteStatement select = other.Prepare("SELECT Id, User_Password FROM Config ORDER BY Id");
        std::map<qint64, QByteArray> stored;
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            const void* units = sqlite3_column_text16(select.get(), 1);
            stored[sqlite3_column_int64(select.get(), 0)] =
                QByteArray(static_cast<const char*>(units), sqlite3_column_bytes16(select.get(), 1));
        }
        return stored;
    }

    // Whether the stand-in main program, reading the file as the suite does,
    // takes this password for row id.
    bool MainProgramAccepts(qint64 id, const QString& password)
    {
        return RunChild(folder.filePath(QStringLiteral("Harnwick.exe")),
                        {QStringLiteral("--check-password"), QString::number(id)}, environment,
                        password.toUtf8() + '\n')
                   .exitCode
               == 0;
    }

    QStringList Listed()
    {
        const Outcome listed = Admin({QStringLiteral("list"), path});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        return listed.out.split(u'\n', Qt::SkipEmptyParts);
    }

    QString rowsPath;
    QString passwordsPath;
};

// No output of apply may hold a password, in clear or stored form.
bool HoldsAPassword(const Outcome& outcome)
{
    const QString said = outcome.out + outcome.err;
    for (const QString& password : {kPassword1, kPassword2, kPassword4, kNewPassword, kChangedPassword}) {
        if (said.contains(password) || said.contains(EncodePassword(password, kKey)))
            return true;
    }
    return false;
}

TEST_F(SettingsAdminApply, ItsOwnExportChangesNothingNotEvenTheFilesBytes)
{
    InsertRows();
    // Sound, if odd: what another program may store and the check calls ok.
    OtherProgram(path, kDatabasePassword)
        .Run(
            "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password,"
            " DefaultDb) VALUES (7, '  padded  ', NULL, 5, 'Windows', 'x', NULL, NULL)");
    const Outcome check = Admin({QStringLiteral("check"), path});
    ASSERT_EQ(check.out, QStringLiteral("ok\n")) << check.err.toStdString();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    WriteRows(rows);
    const QByteArray before = FileBytes();

    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--prune")}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const Outcome applied = Apply(options);
        EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
        EXPECT_EQ(applied.out, QLatin1String(kNothingToChange));
        EXPECT_TRUE(FileBytes() == before);
    }
    // The passwords already stored, given again, are no change either.
    WritePasswords({{QStringLiteral("1"), kPassword1}, {QStringLiteral("4"), kPassword4}});
    const Outcome again = Apply({QStringLiteral("--passwords"), passwordsPath});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == before);
}

TEST_F(SettingsAdminApply, AnEditedServerAndAnAddedRowWithItsPasswordTheOtherPasswordsUntouched)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    ASSERT_EQ(rows.size(), 3);
    QJsonObject second = rows[1].toObject();
    second[QStringLiteral("Server_Name")] = QStringLiteral("  sql02.corp ");
    rows[1] = second;
    QJsonObject added = second;
    added[QStringLiteral("Id")] = 10;
    added[QStringLiteral("Company_name")] = QStringLiteral(" New Co  ");
    rows.append(added);
    added[QStringLiteral("Id")] = 11;
    rows.append(added);
    WriteRows(rows);
    WritePasswords({{QStringLiteral("10"), kNewPassword}, {QStringLiteral("11"), kChangedPassword}});
    const std::map<qint64, QByteArray> stored = StoredPasswords();

    const Outcome applied = Apply({QStringLiteral("--passwords"), passwordsPath});
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, QStringLiteral("change 2: Server_Name\nadd 10\nadd 11\n2 added, 1 changed, 0 removed\n"));
    EXPECT_FALSE(HoldsAPassword(applied));

    // Trimmed as the window trims its boxes.
    EXPECT_EQ(Listed(),
              (QStringList{QStringLiteral("1\t") + kCompany1
                               + QStringLiteral("\tsql01\tLedger\tsa\tSQL Server Authentication\t1"),
                           QStringLiteral("2\tPars Trading\tsql02.corp\tSales\tsales\tSQL Server Authentication\t0"),
                           QStringLiteral("4\tKaveh\tdb-tabriz\tMis\tacc\tSQL Server Authentication\t0"),
                           QStringLiteral("10\tNew Co\tsql02.corp\tSales\tsales\tSQL Server Authentication\t0"),
                           QStringLiteral("11\tNew Co\tsql02.corp\tSales\tsales\tSQL Server Authentication\t0")}));
    EXPECT_TRUE(MainProgramAccepts(10, kNewPassword));
    EXPECT_FALSE(MainProgramAccepts(10, kPassword2));
    EXPECT_TRUE(MainProgramAccepts(11, kChangedPassword));
    EXPECT_FALSE(MainProgramAccepts(11, QString()));
    std::map<qint64, QByteArray> now = StoredPasswords();
    EXPECT_EQ(now.count(10) + now.count(11), 2u);
    now.erase(10);
    now.erase(11);
    EXPECT_TRUE(now == stored) << "the stored passwords of the rows left alone changed";

    // Applied twice, the second time is nothing at all.
    const QByteArray after = FileBytes();
    const Outcome twice = Apply({QStringLiteral("--passwords"), passwordsPath});
    EXPECT_EQ(twice.exitCode, 0) << twice.err.toStdString();
    EXPECT_EQ(twice.out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == after);
    EXPECT_EQ(Admin({QStringLiteral("check"), path}).out, QStringLiteral("ok\n"));
}

// A renamed company is shown with its old name; a new password for a row is
// named, never shown, and comes from standard input here.
TEST_F(SettingsAdminApply, ARenamedCompanyAndANewPasswordFromStandardInput)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    QJsonObject first = rows[0].toObject();
    first[QStringLiteral("Company_name")] = QStringLiteral("Sepidar \"Pakhsh\"");
    rows[0] = first;
    WriteRows(rows);
    const std::map<qint64, QByteArray> stored = StoredPasswords();
    const QByteArray passwords = QJsonDocument(QJsonObject{{QStringLiteral("4"), kChangedPassword}}).toJson();

    const Outcome applied = Apply({QStringLiteral("--passwords"), QStringLiteral("-")}, passwords);
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, QStringLiteral("change 1: Company_name \"") + kCompany1
                               + QStringLiteral("\" -> \"Sepidar \\\"Pakhsh\\\"\"\n"
                                                "change 4: User_Password\n"
                                                "0 added, 2 changed, 0 removed\n"));
    EXPECT_FALSE(HoldsAPassword(applied));
    EXPECT_TRUE(MainProgramAccepts(4, kChangedPassword));
    EXPECT_FALSE(MainProgramAccepts(4, kPassword4));
    const std::map<qint64, QByteArray> now = StoredPasswords();
    EXPECT_TRUE(now.at(1) == stored.at(1) && now.at(2) == stored.at(2));

    const QByteArray after = FileBytes();
    const Outcome twice = Apply({QStringLiteral("--passwords"), QStringLiteral("-")}, passwords);
    EXPECT_EQ(twice.out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == after);
}

TEST_F(SettingsAdminApply, ADryRunPrintsTheSameChangesAndWritesNothing)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    rows.removeAt(2);
    QJsonObject second = rows[1].toObject();
    second[QStringLiteral("DataBase_Name")] = QStringLiteral("Sales1403");
    rows[1] = second;
    WriteRows(rows);
    const QByteArray before = FileBytes();
    const QStringList options = {QStringLiteral("--prune")};

    const Outcome dry = Apply(options + QStringList{QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, QStringLiteral("change 2: DataBase_Name\nremove 4\n0 added, 1 changed, 1 removed\n"));
    EXPECT_TRUE(FileBytes() == before);

    const Outcome applied = Apply(options);
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, dry.out);
    EXPECT_FALSE(FileBytes() == before);
}

// Rows left out are kept unless --prune asks for them to go.
TEST_F(SettingsAdminApply, PruneRemovesTheRowsNotListed)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    rows.removeAt(1);
    WriteRows(rows);
    const QByteArray before = FileBytes();
    EXPECT_EQ(Apply().out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == before);

    const Outcome pruned = Apply({QStringLiteral("--prune")});
    EXPECT_EQ(pruned.exitCode, 0) << pruned.err.toStdString();
    EXPECT_EQ(pruned.out, QStringLiteral("remove 2\n0 added, 0 changed, 1 removed\n"));
    const QStringList listed = Listed();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].startsWith(QLatin1String("1\t")));
    EXPECT_TRUE(listed[1].startsWith(QLatin1String("4\t")));
}

// The row marked in the file becomes the only default, as a save of it with
// its box ticked makes it: rows the file does not list are cleared too.
TEST_F(SettingsAdminApply, MarkingADefaultClearsEveryOtherRowsFlag)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    rows.removeAt(0);
    QJsonObject fourth = rows[1].toObject();
    fourth[QStringLiteral("DefaultDb")] = 1;
    rows[1] = fourth;
    WriteRows(rows);
    const Outcome applied = Apply();
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, QStringLiteral("change 1: DefaultDb\nchange 4: DefaultDb\n0 added, 2 changed, 0 removed\n"));
    const QStringList listed = Listed();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[0].endsWith(QLatin1String("\t0")));
    EXPECT_TRUE(listed[1].endsWith(QLatin1String("\t0")));
    EXPECT_TRUE(listed[2].endsWith(QLatin1String("\t1")));
}

// ---- Refusals: each changes nothing and says which row and which field.

struct RefusalCase : NamedCase {
    void (*edit)(QJsonArray& rows); // applied to the export of the three rows
    const char* rowsText; // instead of the export, when set
    const char* passwords; // the passwords file, when set
    int passwordsMode;
    bool prune;
    // The start of a line of standard error after the program's name;
    // {rows} and {passwords} stand for the files' paths.
    const char* refusal;
};

void SetField(QJsonArray& rows, int row, const char* key, const QJsonValue& value)
{
    QJsonObject object = rows[row].toObject();
    object[QLatin1String(key)] = value;
    rows[row] = object;
}

void AddRow10(QJsonArray& rows)
{
    QJsonObject added = rows[1].toObject();
    added[QStringLiteral("Id")] = 10;
    rows.append(added);
}

const RefusalCase kRefusals[] = {
    {{"two_defaults"},
     [](QJsonArray& rows) { SetField(rows, 1, "DefaultDb", 1); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 1, Id 2: DefaultDb is set on each; at most one row may be the default"},
    {{"password_in_the_rows"},
     [](QJsonArray& rows) { SetField(rows, 0, "User_Password", QStringLiteral("pw")); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 1: User_Password does not belong in {rows}: passwords come from --passwords"},
    {{"id_as_a_text"},
     [](QJsonArray& rows) { SetField(rows, 1, "Id", QStringLiteral("2")); },
     nullptr,
     nullptr,
     0,
     false,
     "row 2 of {rows}: Id is not a whole number"},
    {{"id_with_a_fraction"},
     [](QJsonArray& rows) { SetField(rows, 1, "Id", 2.5); },
     nullptr,
     nullptr,
     0,
     false,
     "row 2 of {rows}: Id is not a whole number"},
    {{"duplicate_id"},
     [](QJsonArray& rows) { SetField(rows, 2, "Id", 1); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 1: listed twice, in rows 1 and 3 of {rows}"},
    {{"id_zero"},
     [](QJsonArray& rows) {
         AddRow10(rows);
         SetField(rows, 3, "Id", 0);
     },
     nullptr,
     R"({"0": "pw-0"})",
     0600,
     false,
     "Id 0: Id must be from 1 to 2147483646"},
    {{"id_past_the_windows_new"},
     [](QJsonArray& rows) {
         AddRow10(rows);
         SetField(rows, 3, "Id", 2147483647);
     },
     nullptr,
     R"({"2147483647": "pw-max"})",
     0600,
     false,
     "Id 2147483647: Id must be from 1 to 2147483646"},
    {{"new_row_without_a_password"},
     AddRow10,
     nullptr,
     R"({"4": "pw-4"})",
     0600,
     false,
     "Id 10: User_Password is not given: a new row needs its password (--passwords)"},
    {{"passwords_others_can_read"},
     AddRow10,
     nullptr,
     R"({"10": "pw-10"})",
     0644,
     false,
     "{passwords} can be read by its group or others; make it its owner's alone (chmod 600 {passwords})"},
    {{"passwords_its_group_can_read"},
     AddRow10,
     nullptr,
     R"({"10": "pw-10"})",
     0640,
     false,
     "{passwords} can be read by its group or others"},
    {{"passwords_for_a_row_not_listed"},
     nullptr,
     nullptr,
     R"({"9": "pw-9"})",
     0600,
     false,
     "Id 9: the passwords name a row that {rows} does not list"},
    // The Persian yeh U+06CC has no code in the code page.
    {{"password_outside_the_code_page"},
     nullptr,
     nullptr,
     "{\"4\": \"pw-\u06CC\"}",
     0600,
     false,
     "Id 4: User_Password (from {passwords}) holds a character outside the code page"},
    {{"password_with_a_blank_at_its_end"},
     nullptr,
     nullptr,
     R"({"4": "pw-4 "})",
     0600,
     false,
     "Id 4: User_Password (from {passwords}) begins or ends with a blank, which a save in the window would remove"},
    {{"password_key_not_an_id"},
     nullptr,
     nullptr,
     R"({"four": "pw-4"})",
     0600,
     false,
     "{passwords}: a key is not a row's Id"},
    // As the window's check before a save asks for one.
    {{"empty_password_for_a_changed_row"},
     nullptr,
     nullptr,
     R"({"2": ""})",
     0600,
     false,
     "Id 2: User_Password is empty: a save in the window asks for a password"},
    {{"empty_password_for_a_new_row"},
     AddRow10,
     nullptr,
     R"({"10": ""})",
     0600,
     false,
     "Id 10: User_Password is empty: a save in the window asks for a password"},
    // QJsonDocument would keep one of the values given for a key.
    {{"password_given_twice"},
     nullptr,
     nullptr,
     R"({"4": "pw-a", "4": "pw-b"})",
     0600,
     false,
     "Id 4: User_Password (from {passwords}) is given more than once; which one counts is not guessed"},
    {{"password_given_twice_once_escaped"},
     nullptr,
     nullptr,
     R"({"4": "pw-a", "\u0034": "pw-b"})",
     0600,
     false,
     "Id 4: User_Password (from {passwords}) is given more than once"},
    {{"company_name_given_twice"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a", "Company_name": "b", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "Id 1: the key \"Company_name\" is given more than once; which one counts is not guessed"},
    {{"key_given_twice_in_the_second_row"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0},)"
     R"( {"Id": 2, "Company_name": "a", "Server_Name": {"x": 1, "x": 2}, "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0, "DefaultDb": 1}])",
     nullptr,
     0,
     false,
     "Id 2: the key \"DefaultDb\" is given more than once"},
    {{"id_given_twice"},
     nullptr,
     R"([{"Id": 3, "Id": 33, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     true,
     "row 1 of {rows}: the key \"Id\" is given more than once"},
    {{"id_given_twice_once_escaped"},
     nullptr,
     R"([{"Id": 4, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0, "I\u0064": 44}])",
     nullptr,
     0,
     false,
     "row 1 of {rows}: the key \"Id\" is given more than once"},
    {{"blank_company_name"},
     [](QJsonArray& rows) { SetField(rows, 1, "Company_name", QStringLiteral("   ")); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 2: Company_name is empty once blanks are trimmed"},
    {{"empty_database_name"},
     [](QJsonArray& rows) { SetField(rows, 1, "DataBase_Name", QString()); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 2: DataBase_Name is empty"},
    {{"server_name_too_long"},
     [](QJsonArray& rows) { SetField(rows, 1, "Server_Name", QString(101, u's')); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 2: Server_Name is longer than the window's box takes (101 characters, at most 100)"},
    {{"user_name_a_number"},
     [](QJsonArray& rows) { SetField(rows, 1, "User_Name", 5); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 2: User_Name must be a text"},
    {{"unknown_key"},
     [](QJsonArray& rows) { SetField(rows, 0, "Server", QStringLiteral("x")); },
     nullptr,
     nullptr,
     0,
     false,
     "Id 1: unknown key \"Server\""},
    {{"missing_key"},
     [](QJsonArray& rows) {
         QJsonObject first = rows[0].toObject();
         first.remove(QStringLiteral("DataBase_Type"));
         rows[0] = first;
     },
     nullptr,
     nullptr,
     0,
     false,
     "Id 1: the key DataBase_Type is missing (export writes every key)"},
    {{"prune_to_no_rows"},
     nullptr,
     "[]\n",
     nullptr,
     0,
     true,
     "{rows} lists no row: --prune would remove every row, and the file must keep at least one"},
    {{"malformed_json"}, nullptr, "[\n{\"Id\": 1,\n", nullptr, 0, false, "{rows} is not valid JSON ("},
    {{"not_an_array"}, nullptr, "{\"Id\": 1}\n", nullptr, 0, false, "{rows} holds no array of rows, as export writes"},
    // What export never writes, which no text box could hold, is no JSON.
    {{"raw_tab_in_a_text"},
     nullptr,
     "[{\"Id\": 1, \"Company_name\": \"a\tb\", \"Server_Name\": \"s\", \"DataBase_Name\": \"d\","
     " \"DataBase_Type\": \"SQL Server Authentication\", \"User_Name\": \"u\", \"DefaultDb\": 0}]",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (invalid escape character in string at byte 29), in row 1 at the key \"Company_name\""},
    {{"unknown_escape"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a\qb", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (invalid escape character in string at byte 29)"},
    {{"lone_high_surrogate"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a\ud800b", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (the surrogate pair in string is invalid at byte"},
    {{"lone_low_surrogate"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a\udc00b", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (a \\u escape of half a UTF-16 surrogate pair at byte 37), in row 1 at the key \"Company_name\""},
    {{"bad_utf8"},
     nullptr,
     "[{\"Id\": 1, \"Company_name\": \"a\xC0\xAF\", \"Server_Name\": \"s\", \"DataBase_Name\": \"d\","
     " \"DataBase_Type\": \"SQL Server Authentication\", \"User_Name\": \"u\", \"DefaultDb\": 0}]",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (invalid encoding in string at byte"},
    {{"id_below_64_bits"},
     nullptr,
     R"([{"Id": -9223372036854775809, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "row 1 of {rows}: Id is not a whole number"},
    {{"id_above_64_bits"},
     nullptr,
     R"([{"Id": 9223372036854775808, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0}])",
     nullptr,
     0,
     false,
     "row 1 of {rows}: Id is not a whole number"},
    {{"long_unknown_key_by_its_first_characters"},
     nullptr,
     R"([{"Id": 1, "Company_name": "a", "Server_Name": "s", "DataBase_Name": "d",)"
     R"( "DataBase_Type": "SQL Server Authentication", "User_Name": "u", "DefaultDb": 0,)"
     R"( "0123456789012345678901234567890123456789012345678901234567890123456789": 1}])",
     nullptr,
     0,
     false,
     "Id 1: unknown key \"0123456789012345678901234567890123456789012345678901234567890123\" (its first 64 of 70 "
     "characters)"},
    {{"nested_too_deep"},
     nullptr,
     "[{\"Id\": 1, \"Company_name\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
     nullptr,
     0,
     false,
     "{rows}, in row 1 at the key \"Company_name\": values nested deeper than 64 levels"},
    {{"text_after_the_rows"},
     nullptr,
     "[]\n[]\n",
     nullptr,
     0,
     false,
     "{rows} is not valid JSON (the document root must not be followed by other values at byte 3)"},
    {{"password_with_an_unknown_escape"},
     nullptr,
     nullptr,
     R"({"4": "pw-\q"})",
     0600,
     false,
     "{passwords} is not valid JSON (invalid escape character in string at byte"},
    {{"password_of_a_lone_surrogate"},
     nullptr,
     nullptr,
     R"({"4": "pw-\udc00"})",
     0600,
     false,
     "{passwords} is not valid JSON (a \\u escape of half a UTF-16 surrogate pair"},
    {{"password_not_a_text"},
     nullptr,
     nullptr,
     R"({"4": ["pw-4"]})",
     0600,
     false,
     "Id 4: User_Password (from {passwords}) is not a text"},
    {{"passwords_not_an_object"},
     nullptr,
     nullptr,
     R"(["pw-4"])",
     0600,
     false,
     "{passwords} holds no object from Id to password"},
};

class SettingsAdminApplyRefusal : public SettingsAdminApply, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingsAdminApplyRefusal, ChangesNothingAndNamesTheRowAndTheField)
{
    const RefusalCase& c = GetParam();
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    // One change that is sound, so that a refusal must stop it.
    SetField(rows, 2, "Server_Name", QStringLiteral("moved"));
    if (c.edit)
        c.edit(rows);
    if (c.rowsText)
        WriteFile(rowsPath, c.rowsText, 0600);
    else
        WriteRows(rows);
    QStringList options;
    if (c.passwords) {
        WriteFile(passwordsPath, c.passwords, c.passwordsMode);
        options << QStringLiteral("--passwords") << passwordsPath;
    }
    if (c.prune)
        options << QStringLiteral("--prune");
    const QByteArray before = FileBytes();

    const Outcome refused = Apply(options);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QString());
    const QString expected = QStringLiteral("quorlan-settings-db: ")
                             + QString::fromUtf8(c.refusal)
                                   .replace(QStringLiteral("{rows}"), QDir::toNativeSeparators(rowsPath))
                                   .replace(QStringLiteral("{passwords}"), QDir::toNativeSeparators(passwordsPath));
    const QStringList lines = refused.err.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(expected); }))
        << refused.err.toStdString();
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("quorlan-settings-db: nothing was changed"));
    EXPECT_FALSE(refused.err.contains(QStringLiteral("pw-")));
    EXPECT_TRUE(FileBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminApplyRefusal, testing::ValuesIn(kRefusals), CaseName());

// A text that begins as a byte order mark would is a text like any other:
// given, it is a change; stored, it lists, exports and applies as itself.
// Qt's JSON reading drops such a first character: the export's bytes are
// edited and compared as bytes.
TEST_F(SettingsAdminApply, ATextBeginningWithU_FEFFKeepsItsFirstCharacter)
{
    InsertRows();
    const auto exported = [&] {
        const QString out = folder.filePath(QStringLiteral("exported.json"));
        EXPECT_EQ(Admin({QStringLiteral("export"), path, out}).exitCode, 0);
        QFile file(out);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray plain = "\"Pars Trading\"";
    const QByteArray marked = "\"\xEF\xBB\xBFPars Trading\"";
    QByteArray rows = exported();
    ASSERT_TRUE(rows.contains(plain));
    WriteFile(rowsPath, rows.replace(plain, marked), 0600);
    const Outcome applied = Apply();
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_TRUE(applied.out.startsWith(QStringLiteral("change 2: Company_name"))) << applied.out.toStdString();
    EXPECT_TRUE(exported() == rows);

    const QByteArray before = FileBytes();
    const Outcome again = Apply();
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == before);
}

// U+FFFF, which a UTF-16 program may store and SQLCipher's UTF-8 reads as
// U+FFFD: export writes the stored character, so that apply of the export
// is no change.
TEST_F(SettingsAdminApply, AStoredUFFFFExportsAsItselfAndAppliesAsNoChange)
{
    InsertRows();
    {
        OtherProgram other(path, kDatabasePassword);
        const SqliteStatement update = other.Prepare("UPDATE Config SET Company_name = ?1 WHERE Id = 2");
        const QString stored = QStringLiteral("Pars") + QChar(0xFFFF);
        sqlite3_bind_text16(update.get(), 1, stored.utf16(), static_cast<int>(stored.size() * 2), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(update.get()), SQLITE_DONE);
    }
    ASSERT_EQ(Admin({QStringLiteral("export"), path, rowsPath}).exitCode, 0);
    QFile file(rowsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"Pars\xEF\xBF\xBF\""));
    const QByteArray before = FileBytes();
    const Outcome applied = Apply();
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, QLatin1String(kNothingToChange));
    EXPECT_TRUE(FileBytes() == before);
}

// Nothing on standard input, whether an empty pipe or /dev/null (which
// everyone may read), is said as such.
TEST_F(SettingsAdminApply, PasswordsFromAnEmptyStandardInputAreSaidToBeMissing)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    AddRow10(rows);
    WriteRows(rows);
    const QByteArray before = FileBytes();
    const QStringList arguments = {QStringLiteral("apply"), path, rowsPath, QStringLiteral("--passwords"),
                                   QStringLiteral("-")};
    for (const bool fromNullDevice : {false, true}) {
        SCOPED_TRACE(fromNullDevice ? "/dev/null" : "an empty pipe");
        QProcess child;
        child.setProcessEnvironment(environment);
        if (fromNullDevice)
            child.setStandardInputFile(QProcess::nullDevice());
        child.start(Tool(), arguments);
        const Outcome refused = FinishChild(child, Tool());
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral(
            "quorlan-settings-db: no passwords came on standard input (it was empty); give the JSON object from Id to "
            "password there, like {\"10\": \"...\"}\n")))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QStringLiteral("chmod"))) << refused.err.toStdString();
        EXPECT_TRUE(FileBytes() == before);
    }
}

// Input that is no JSON from its first byte (a device without end, random
// bytes, a pipe of NUL bytes) is refused there, with nothing changed and
// without reading on.
TEST_F(SettingsAdminApply, InputThatIsNoJsonIsRefusedAtItsFirstByte)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    WriteRows(rows);
    const QByteArray before = FileBytes();
    const QString endless = QStringLiteral("/dev/zero");
    const QString random = folder.filePath(QStringLiteral("random.json"));
    {
        // Bytes no JSON text begins with, then anything.
        QByteArray bytes(1 << 20, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        bytes[0] = '\x9c';
        WriteFile(random, bytes, 0600);
    }
    struct {
        const char* what;
        QStringList arguments;
        QByteArray input;
        QString said;
    } const inputs[] = {
        {"rows from a device",
         {QStringLiteral("apply"), path, endless},
         {},
         QStringLiteral("%1 is not valid JSON (a NUL byte at byte 0)").arg(QDir::toNativeSeparators(endless))},
        {"rows of random bytes",
         {QStringLiteral("apply"), path, random},
         {},
         QStringLiteral("%1 is not valid JSON (invalid value at byte 0)").arg(QDir::toNativeSeparators(random))},
        {"passwords from a pipe of NUL bytes",
         {QStringLiteral("apply"), path, rowsPath, QStringLiteral("--passwords"), QStringLiteral("-")},
         QByteArray(1 << 20, '\0'),
         QStringLiteral("standard input is not valid JSON (a NUL byte at byte 0)")},
        {"passwords of random bytes",
         {QStringLiteral("apply"), path, rowsPath, QStringLiteral("--passwords"), random},
         {},
         QStringLiteral("%1 is not valid JSON (invalid value at byte 0)").arg(QDir::toNativeSeparators(random))},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        const Outcome refused = Admin(input.arguments, input.input);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, QString());
        EXPECT_EQ(
            refused.err,
            QStringLiteral("quorlan-settings-db: %1\nquorlan-settings-db: nothing was changed\n").arg(input.said));
        EXPECT_TRUE(FileBytes() == before);
    }
}

struct CommandLineCase : NamedCase {
    std::initializer_list<const char*> arguments; // after the program's name; PATH is the settings file
    const char* said;
};

const CommandLineCase kCommandLines[] = {
    {{"rows_file_missing"}, {"apply", "PATH"}, "apply needs PATH IN.json"},
    {{"prune_with_another_command"}, {"list", "PATH", "--prune"}, "--prune goes with apply only"},
    {{"dry_run_with_another_command"}, {"check", "PATH", "--dry-run"}, "--dry-run goes with apply only"},
    {{"passwords_without_a_file"}, {"apply", "PATH", "rows.json", "--passwords"}, "Missing value after '--passwords'."},
};

class SettingsAdminApplyCommandLine : public SettingsAdminApply, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(SettingsAdminApplyCommandLine, IsNamedWithStatusTwo)
{
    QStringList arguments;
    for (const char* argument : GetParam().arguments)
        arguments << (QLatin1String(argument) == QLatin1String("PATH") ? path : QString::fromUtf8(argument));
    const Outcome outcome = Admin(arguments);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.err.contains(QLatin1String(GetParam().said))) << outcome.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminApplyCommandLine, testing::ValuesIn(kCommandLines), CaseName());

// Another program holds the write lock: a change waits the busy time, then
// says so; a file that already holds the rows needs no lock at all.
TEST_F(SettingsAdminApply, ABusyFileIsNamedAfterTheWaitAndNothingChanges)
{
    InsertRows();
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    WriteRows(rows);
    environment.insert(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"), QStringLiteral("200"));
    const QByteArray before = FileBytes();
    OtherProgram holder(path, kDatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN IMMEDIATE"));

    const Outcome unchanged = Apply();
    EXPECT_EQ(unchanged.exitCode, 0) << unchanged.err.toStdString();
    EXPECT_EQ(unchanged.out, QLatin1String(kNothingToChange));

    SetField(rows, 1, "Server_Name", QStringLiteral("moved"));
    WriteRows(rows);
    const Outcome busy = Apply();
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.out, QString());
    EXPECT_TRUE(
        busy.err.startsWith(QStringLiteral("quorlan-settings-db: The settings file is in use by another program")))
        << busy.err.toStdString();
    ASSERT_TRUE(holder.Run("ROLLBACK"));
    EXPECT_TRUE(FileBytes() == before);
    EXPECT_EQ(Apply().out, QStringLiteral("change 2: Server_Name\n0 added, 1 changed, 0 removed\n"));
}

// Every value of every row, as another program reads it.
QByteArray Dump(const QString& path)
{
    OtherProgram other(path, kDatabasePassword);
    const SqliteStatement integrity = other.Prepare("PRAGMA integrity_check");
    if (sqlite3_step(integrity.get()) != SQLITE_ROW
        || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(integrity.get(), 0))) != "ok")
        return "not whole";
    const SqliteStatement select = other.Prepare("SELECT * FROM Config ORDER BY Id");
    QByteArray dump;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(select.get()); ++column) {
            dump += QByteArray::number(sqlite3_column_type(select.get(), column)) + ':';
            const void* units = sqlite3_column_text16(select.get(), column);
            dump += QByteArray(static_cast<const char*>(units), sqlite3_column_bytes16(select.get(), column)) + '\0';
        }
        dump += '\n';
    }
    return dump;
}

// Waits until the child holds the file's write lock: this test's own
// connection, trying for the lock without waiting, is told the file is busy.
// False when the child ended first or the wait ran out.
bool WaitForTheWrite(Connection& probe, QProcess& child)
{
    bool busy = false;
    probe.SetBusyObserver([&busy] { busy = true; });
    QElapsedTimer waited;
    waited.start();
    while (!busy) {
        if (child.state() == QProcess::NotRunning || child.waitForFinished(0) || waited.elapsed() > kChildTimeoutMs)
            return false;
        try {
            Transaction taken(probe); // rolled back at once when it was free
        } catch (const AppError&) {}
        // The child needs the processor more than this loop does.
        std::this_thread::yield();
    }
    return true;
}

// Killed at any moment of its write, apply leaves the file as it was or as
// the rows file says, never a part of it.
TEST_F(SettingsAdminApply, KilledAtRandomMomentsLeavesTheFileAsBeforeOrAsAfter)
{
    constexpr int kRows = 2000;
    constexpr int kRounds = 12;
    QFile::remove(path);
    ASSERT_EQ(Admin({QStringLiteral("create"), path, QStringLiteral("--sample"), QString::number(kRows)}).exitCode, 0);
    // Every row changes: one transaction long enough to be killed inside.
    QJsonArray rows;
    ASSERT_NO_FATAL_FAILURE(ExportRows(rows));
    ASSERT_EQ(rows.size(), kRows);
    for (int i = 0; i < kRows; ++i)
        SetField(rows, i, "Server_Name", QStringLiteral("moved-%1").arg(i));
    WriteRows(rows);
    const QByteArray pristine = FileBytes();
    const QByteArray before = Dump(path);
    const auto restore = [&] {
        QFile::remove(path + QStringLiteral("-journal"));
        WriteFile(path, pristine, 0600);
    };

    Connection probe;
    probe.Open(path, kDatabasePassword, 0);
    const auto start = [&](QProcess& child) {
        child.setProcessEnvironment(environment);
        child.start(Tool(), {QStringLiteral("apply"), path, rowsPath});
        return child.waitForStarted(kChildTimeoutMs);
    };

    // Once whole: what the file holds after, and how long the write takes
    // here (a sanitized build is many times slower), so that the kills fall
    // early, late and after it.
    QByteArray after;
    int writeMs = 0;
    {
        QProcess child;
        ASSERT_TRUE(start(child));
        ASSERT_TRUE(WaitForTheWrite(probe, child)) << "apply never took the write lock";
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs));
        writeMs = std::max(10, static_cast<int>(clock.elapsed()));
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        after = Dump(path);
        ASSERT_FALSE(after == before);
        restore();
    }

    QRandomGenerator random(20261225);
    int applied = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        ASSERT_TRUE(start(child));
        ASSERT_TRUE(WaitForTheWrite(probe, child)) << "apply never took the write lock";
        // The first round is killed as soon as it holds the lock and the last
        // runs to its end, whatever the machine's speed, so both sides of the
        // commit are seen; the others are spread over the write and past its
        // end, at a random moment within each stretch.
        if (round == kRounds - 1)
            EXPECT_TRUE(child.waitForFinished(kChildTimeoutMs)) << "the last apply did not end";
        else if (round > 0)
            QTest::qWait(static_cast<int>(writeMs * 1.5 * (round + random.generateDouble()) / kRounds));
        // At once, with no chance to clean up (SIGKILL, TerminateProcess);
        // nothing when the child has ended.
        child.kill();
        // It may have ended by itself while the test waited.
        child.waitForFinished(kChildTimeoutMs);
        ASSERT_EQ(child.state(), QProcess::NotRunning) << "apply did not end once killed";

        // A reader first, which opens the file read-only: it rolls back what
        // the killed write left in its journal and reads the file as before.
        const Outcome listed = Admin({QStringLiteral("list"), path});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        const QByteArray now = Dump(path);
        EXPECT_TRUE(now == before || now == after) << "the file holds part of the change";
        applied += now == after ? 1 : 0;
        restore();
        if (HasFailure())
            return;
    }
    EXPECT_GT(applied, 0);
    EXPECT_LT(applied, kRounds);
}

} // namespace
} // namespace quorlan::test_support
