/*
 * Runs the built programs as child processes on settings files in temporary folders and judges
 * them by exit status, output and what is left on disk; the sample rows are also tested
 * in-process, through Connection. The process tests share one fixture, whose environment carries
 * the database password and the password key to each child, so a file made by the tool can be read
 * by Harnwick in the same test. MakeSampleRow supplies the expected values: index i is the row
 * with Id i + 1. Status 1 means that the work failed, 2 that the command line or a setting was
 * refused.
 */
#include "support/built_program.h"
#include "support/child_process.h"
#include "store/terminal_text.h"
#include "qt_print.h"
#include "quorlan/version.h"
#include "store/connection.h"
#include "store/deployment_settings.h"
#include "store/password_scrambling.h"
#include "store/recordset.h"
#include "settings_db/sample_rows.h"
#include "store/settings_file.h"
#include "store/sqlite_handles.h"
#include "store/statements.h"
#include "support/named_case.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test_support::BuiltProgram;
using test_support::CaseName;
using test_support::NamedCase;
using test_support::Outcome;
using test_support::RunChild;

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kDatabasePassword = QStringLiteral("tools-test-Db-7Qx");
// Reaches the children as decimal text, 0x5C as "92", and the in-process tests as a number.
// Encoding and decoding must use the same key, or the passwords do not come back.
constexpr quint8 kPasswordKey = 0x5C;

// GoogleTest builds a new object for each test, so a setting changed in environment_ or a file
// left in folder_ does not reach the next one. No settings file exists at the start; a test that
// needs one makes it.
class ToolsTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test starts programs from a
    // half-prepared folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFile::exists(SettingsTool())) << "build quorlan-settings-db first";
        ASSERT_TRUE(QFile::exists(BinPath(QStringLiteral("Harnwick.exe")))) << "build Harnwick first";
        // Harnwick reads the settings file beside itself, so it runs from a copy.
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Data")));
        // QFile::copy takes the permissions along, so the copy can be executed.
        ASSERT_TRUE(QFile::copy(BinPath(QStringLiteral("Harnwick.exe")), Harnwick()));
        // Starts from the system's variables, which the children may need to start at all, then
        // overrides the settings the tests depend on.
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), kDatabasePassword);
        environment_.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kPasswordKey));
        // A value set in the developer's own shell would otherwise pass to the children and make
        // results differ between machines.
        environment_.remove(QStringLiteral("QUORLAN_PASSWORD_PLACEHOLDER"));
    }

    static QString BinPath(const QString& name) { return QStringLiteral(QUORLAN_BIN_DIR) + u'/' + name; }
    static QString SettingsTool() { return BuiltProgram(QStringLiteral("quorlan-settings-db")); }
    QString Harnwick() const { return folder_.filePath(QStringLiteral("Harnwick.exe")); }
    QString SettingsFile() const { return SettingsFilePath(folder_.path()); }

    // Takes environment_ as it is at the moment of the call: a test that changes a variable
    // affects its later runs, not the earlier ones.
    Outcome Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
    {
        return RunChild(program, arguments, environment_, input);
    }

    // Returns the outcome without asserting on it, because some tests expect the creation to be
    // refused.
    Outcome Create(int sampleRows)
    {
        return Run(SettingsTool(),
                   {QStringLiteral("create"), SettingsFile(), QStringLiteral("--sample"), QString::number(sampleRows)});
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray FileBytes() const
    {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Deletes the folder and all files in it when the fixture is destroyed.
    QTemporaryDir folder_;
    QProcessEnvironment environment_;
};

TEST_F(ToolsTest, CreateLeavesAnExistingFileAlone)
{
    {
        // The inner block destroys the QFile before the tool runs, which writes out its buffer and
        // releases the handle.
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("somebody else's file");
    }
    const Outcome created = Create(3);
    EXPECT_EQ(created.exitCode, 1);
    EXPECT_TRUE(created.err.contains(QStringLiteral("exists"))) << created.err.toStdString();
    EXPECT_EQ(FileBytes(), QByteArray("somebody else's file"));
}

TEST_F(ToolsTest, CreateLeavesAnExistingSettingsFileAlone)
{
    ASSERT_EQ(Create(3).exitCode, 0);
    const QByteArray before = FileBytes();
    // Without --sample, so the refusal must come from creating the file, not from adding rows to
    // it.
    const Outcome again = Run(SettingsTool(), {QStringLiteral("create"), SettingsFile()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_FALSE(again.err.isEmpty());
    // Compared as a boolean, so that a failure does not print the whole binary file.
    EXPECT_TRUE(FileBytes() == before);
}

TEST_F(ToolsTest, SampleRowsAreListedWithOneDefault)
{
    ASSERT_EQ(Create(3).exitCode, 0);
    const Outcome listed = Run(Harnwick(), {QStringLiteral("--list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The text ends in a newline; skipping empty parts drops the empty piece after it, so three
    // rows give three lines.
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << listed.out.toStdString();
    int defaults = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        // The six fields are Id, company, server, database, user and the default mark. A tab left
        // unescaped inside a value would raise the count.
        ASSERT_EQ(fields.size(), 6) << lines[i].toStdString();
        const SampleRow expected = MakeSampleRow(i);
        EXPECT_EQ(fields[0], QString::number(i + 1));
        EXPECT_EQ(fields[1], expected.CompanyName);
        EXPECT_EQ(fields[2], expected.ServerName);
        EXPECT_EQ(fields[3], expected.DatabaseName);
        EXPECT_EQ(fields[4], expected.UserName);
        // Searches the whole listing, not only this row's line, so a password shown beside another
        // row is found too.
        EXPECT_FALSE(listed.out.contains(expected.Password));
        if (fields[5] == QLatin1String("1"))
            ++defaults;
        else
            EXPECT_EQ(fields[5], QStringLiteral("0"));
    }
    // Counting alone would accept any row as the default; the next check requires it to be the
    // first.
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("\t1")));
}

TEST_F(ToolsTest, CheckPasswordTellsRightFromWrong)
{
    ASSERT_EQ(Create(3).exitCode, 0);
    // Index 1 is the second sample row, the one with Id 2.
    const QByteArray right = MakeSampleRow(1).Password.toUtf8();
    const QStringList row2 = {QStringLiteral("--check-password"), QStringLiteral("2")};
    // The password may end in a line feed, in carriage return and line feed, or simply where the
    // input ends; these three runs must agree.
    EXPECT_EQ(Run(Harnwick(), row2, right + '\n').exitCode, 0);
    EXPECT_EQ(Run(Harnwick(), row2, right + "\r\n").exitCode, 0);
    EXPECT_EQ(Run(Harnwick(), row2, right).exitCode, 0);
    // One character too many, and then an empty line: both are wrong passwords, with status 1, not
    // usage errors with status 2.
    EXPECT_EQ(Run(Harnwick(), row2, right + "x\n").exitCode, 1);
    EXPECT_EQ(Run(Harnwick(), row2, "\n").exitCode, 1);
    // Row 1's password is not row 2's.
    EXPECT_EQ(Run(Harnwick(), {QStringLiteral("--check-password"), QStringLiteral("1")}, right + '\n').exitCode, 1);

    const Outcome missing = Run(Harnwick(), {QStringLiteral("--check-password"), QStringLiteral("99")}, right + '\n');
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    // The message for an unknown Id must not repeat the password that was typed.
    EXPECT_FALSE(missing.err.contains(QString::fromUtf8(right)));
}

TEST_F(ToolsTest, MissingFileFailsWithoutShowingThePassword)
{
    const Outcome listed = Run(Harnwick(), {QStringLiteral("--list")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_FALSE(listed.err.isEmpty());
    EXPECT_TRUE(listed.out.isEmpty());
    EXPECT_FALSE((listed.out + listed.err).contains(kDatabasePassword));
    // SQLite can create a missing database when it opens one; a listing must not leave such a file
    // behind.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(ToolsTest, WrongDatabasePasswordFailsWithoutShowingEither)
{
    ASSERT_EQ(Create(3).exitCode, 0);
    const QString wrong = QStringLiteral("not-the-Db-pass-3Kd");
    // Changed only after Create, which has to encrypt the file with the right password.
    environment_.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), wrong);
    const Outcome listed = Run(Harnwick(), {QStringLiteral("--list")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_FALSE(listed.err.isEmpty());
    const QString all = listed.out + listed.err;
    EXPECT_FALSE(all.contains(wrong));
    EXPECT_FALSE(all.contains(kDatabasePassword));
}

// A file the stand-in cannot read ends it with status 1 (2 is a wrong
// command line's) and a message in words, for every way it starts.
TEST_F(ToolsTest, HarnwickNamesAFileWithoutConfigAndADamagedFile)
{
    const QString report = folder_.filePath(QStringLiteral("report.txt"));
    // The listing streams: rows before a damaged page may come out first.
    const auto expectRefused = [&](const QString& says, const QString& id) {
        const Outcome listed = Run(Harnwick(), {QStringLiteral("--list")});
        EXPECT_EQ(listed.exitCode, 1);
        EXPECT_TRUE(listed.err.startsWith(QStringLiteral("Harnwick: ") + says)) << listed.err.toStdString();
        const Outcome checked = Run(Harnwick(), {QStringLiteral("--check-password"), id}, "x\n");
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_TRUE(checked.err.startsWith(QStringLiteral("Harnwick: ") + says)) << checked.err.toStdString();
        // A copy, so that the report variable stays out of the other runs.
        QProcessEnvironment reporting = environment_;
        reporting.insert(QStringLiteral("HARNWICK_REPORT_FILE"), report);
        EXPECT_EQ(RunChild(Harnwick(), {}, reporting).exitCode, 1);
        QFile file(report);
        // Both cases use the same path, but each looks for its own message, so a report left by
        // the first cannot satisfy the second.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the report never came";
        // A listed column, escaped: the backslashes of a Windows path are doubled.
        EXPECT_TRUE(file.readAll().contains("\nerror\t" + EscapedForTerminal(says).toUtf8()));
    };

    {
        SCOPED_TRACE("no table Config");
        CreateSettingsDatabase(SettingsFile(), kDatabasePassword);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(SqliteFileName(SettingsFile()).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // Owns the handle from here and closes it at the end of the block, also when an assertion
        // returns early.
        const SqliteDatabase db(raw);
        const QByteArray key = kDatabasePassword.toUtf8();
        // The key has to be set before the first statement touches the encrypted file.
        ASSERT_EQ(sqlite3_key(raw, key.constData(), static_cast<int>(key.size())), SQLITE_OK);
        // Leaves a valid database that opens with the right password and lacks only the expected
        // table. Outside a transaction each statement commits by itself, so the open handle holds
        // no lock while the programs run.
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Other (x INTEGER); DROP TABLE Config", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        expectRefused(QStringLiteral("The file has no table Config: it is not a settings file (%1)")
                          .arg(QDir::toNativeSeparators(SettingsFile())),
                      QStringLiteral("1"));
    }
    {
        SCOPED_TRACE("a damaged page");
        // The create command refuses an existing file, so the one from the first case has to go.
        // Its handle was closed with the block above.
        QFile::remove(SettingsFile());
        ASSERT_EQ(Create(2000).exitCode, 0);
        // Bytes in the middle of the last page, which holds the last rows.
        QFile file(SettingsFile());
        // ReadWrite keeps the contents, where WriteOnly alone would truncate the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Makes sure that the bytes changed below lie well away from the start of the file.
        ASSERT_GT(file.size(), 8 * 1024);
        ASSERT_TRUE(file.seek(file.size() - 512));
        // Replaces 32 bytes in place, so the file keeps its length and is damaged, not cut short.
        ASSERT_EQ(file.write(QByteArray(32, 'X')), 32);
        // Closing writes out the buffered bytes; the programs started next must see them.
        file.close();
        expectRefused(QStringLiteral("The settings file is damaged; restore it from its copy in a development folder "
                                     "(see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup [database disk image is "
                                     "malformed]"),
                      QStringLiteral("2000"));
    }
}

TEST_F(ToolsTest, MalformedSettingIsReportedAndNothingIsCreated)
{
    // The key is one byte, 0 to 255, so 300 is a number but out of range.
    environment_.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QStringLiteral("300"));
    const Outcome created = Create(3);
    EXPECT_EQ(created.exitCode, 2);
    EXPECT_TRUE(created.err.contains(QStringLiteral("QUORLAN_PASSWORD_KEY"))) << created.err.toStdString();
    // The setting must be refused before the tool touches the disk.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

// Stands for the test's settings file among a case's arguments.
constexpr const char* kTheSettingsFile = "<settings file>";

struct UsageCase : NamedCase {
    // In the order typed, without the program's name; empty for a run with no arguments.
    std::vector<const char*> arguments;
    const char* says; // names what is wrong
};

// Besides missing and unknown words, the table tries the sample count on both sides of its range:
// -1 is below it, and 99999999999 does not even fit in 32 bits, so it must be refused, not
// wrapped. Messages quote the argument as typed.
const UsageCase kBadArguments[] = {
    {{"no_arguments"}, {}, "a command is missing"},
    {{"list_with_sample"}, {"list", kTheSettingsFile, "--sample", "3"}, "--sample goes with create only"},
    {{"unknown_format"}, {"list", kTheSettingsFile, "--format", "xml"}, "--format takes tsv or json, not 'xml'"},
    {{"set_default_without_an_id"}, {"set-default", kTheSettingsFile}, "set-default needs PATH ID"},
    {{"set_default_of_a_word"}, {"set-default", kTheSettingsFile, "two"}, "set-default takes a row's Id, not 'two'"},
    {{"create_without_a_file"}, {"create"}, "create needs PATH"},
    {{"unknown_command"}, {"make", kTheSettingsFile}, "unknown command 'make'"},
    {{"negative_sample_count"},
     {"create", kTheSettingsFile, "--sample", "-1"},
     "--sample takes a whole number from 0 to 1000000, not '-1'"},
    {{"too_many_sample_rows"},
     {"create", kTheSettingsFile, "--sample", "99999999999"},
     "--sample takes a whole number from 0 to 1000000, not '99999999999'"},
    {{"sample_without_a_count"}, {"create", kTheSettingsFile, "--sample"}, "Missing value after '--sample'"},
    {{"unknown_option"}, {"create", kTheSettingsFile, "--samples", "3"}, "Unknown option 'samples'"},
};

class SettingsToolArguments : public ToolsTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(SettingsToolArguments, BadArgumentsGiveTheUsage)
{
    QStringList arguments;
    // Compares addresses, not text. This works because the table holds the pointer
    // kTheSettingsFile itself; a case that spelled out the same words as its own literal might not
    // match.
    for (const char* argument : GetParam().arguments)
        arguments << (argument == kTheSettingsFile ? SettingsFile() : QString::fromLatin1(argument));
    const Outcome outcome = Run(SettingsTool(), arguments);
    EXPECT_EQ(outcome.exitCode, 2) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(outcome.err.contains(QLatin1String(GetParam().says))) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("--help"))) << outcome.err.toStdString();
    // The usage goes to standard error alone, so a script that reads the output gets nothing to
    // mistake for a listing.
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

INSTANTIATE_TEST_SUITE_P(ToolsTest, SettingsToolArguments, testing::ValuesIn(kBadArguments), CaseName());

TEST_F(ToolsTest, HarnwickRefusesBadArguments)
{
    // No settings file exists here, which by itself would end in status 1; status 2 shows that the
    // arguments are judged first.
    const Outcome bogus = Run(Harnwick(), {QStringLiteral("--bogus")});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_TRUE(bogus.err.contains(QStringLiteral("Unknown option 'bogus'"))) << bogus.err.toStdString();
    const Outcome notAnId = Run(Harnwick(), {QStringLiteral("--check-password"), QStringLiteral("two")});
    EXPECT_EQ(notAnId.exitCode, 2);
    EXPECT_TRUE(notAnId.err.contains(QStringLiteral("not 'two'"))) << notAnId.err.toStdString();
}

// Help and the version on standard output with status 0, from every program,
// without a display.
TEST_F(ToolsTest, EveryProgramAnswersHelpAndVersion)
{
    const QString window = BuiltProgram(QStringLiteral("quorlan-settings"));
    const struct {
        QString program;
        const char* name;
    } programs[] = {
        {SettingsTool(), "quorlan-settings-db"}, {Harnwick(), "Harnwick.exe"}, {window, "quorlan-settings"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        const Outcome version = Run(p.program, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, QStringLiteral("%1 %2\n").arg(QLatin1String(p.name), QStringLiteral(QUORLAN_VERSION)));
        const Outcome help = Run(p.program, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }
}

// The settings a program's --help and manual page name are those the
// deployment settings read, no more and no fewer: the window, the tool and
// the stand-in all read every one (the tool checks the window's own too).
TEST_F(ToolsTest, HelpAndManualPageNameEverySettingRead)
{
    QStringList read;
    // Each name must stand once in kVariables, since the lists compared with this one have their
    // duplicates removed.
    for (const char* name : DeploymentSettings::kVariables)
        read << QLatin1String(name);
    read.sort();
    // Matches the longest run of capitals and underscores: "QUORLAN_PASSWORD_KEY=" gives
    // QUORLAN_PASSWORD_KEY. A setting with a digit in its name would be cut off there. Being
    // static, it can be used in the lambda without a capture.
    static const QRegularExpression kSetting(QStringLiteral("QUORLAN_[A-Z_]+"));
    // A text may name a setting several times and in any order; removing duplicates and sorting
    // leaves a list that can be compared directly.
    const auto named = [](const QString& text) {
        QStringList names;
        for (const QRegularExpressionMatch& match : kSetting.globalMatch(text))
            names << match.captured();
        names.removeDuplicates();
        names.sort();
        return names;
    };
    // Manual pages are the Debian package's; Windows has --help alone.
#ifdef _WIN32
    constexpr bool kManualPagesBuilt = false;
#else
    constexpr bool kManualPagesBuilt = true;
#endif
    const struct {
        QString program;
        const char* manualPage; // nullptr: the stand-in has none
    } programs[] = {{BinPath(QStringLiteral("quorlan-settings")), "quorlan-settings.1"},
                    {SettingsTool(), "quorlan-settings-db.1"},
                    {Harnwick(), nullptr}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program.toStdString());
        const Outcome help = Run(p.program, {QStringLiteral("--help")});
        ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
        // Both lists are sorted, so a setting that is missing from the help fails just as an extra
        // one does.
        EXPECT_EQ(named(help.out), read) << help.out.toStdString();
        if (!p.manualPage || !kManualPagesBuilt)
            continue;
        QFile page(QStringLiteral(QUORLAN_BUILD_DIR "/man/") + QLatin1String(p.manualPage));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        EXPECT_EQ(named(QString::fromUtf8(page.readAll())), read) << p.manualPage;
    }
}

TEST(SampleRows, AreTheSameEveryTime)
{
    const SampleRow first = MakeSampleRow(41);
    const SampleRow second = MakeSampleRow(41);
    EXPECT_EQ(first.CompanyName, second.CompanyName);
    EXPECT_EQ(first.ServerName, second.ServerName);
    EXPECT_EQ(first.DatabaseName, second.DatabaseName);
    EXPECT_EQ(first.UserName, second.UserName);
    EXPECT_TRUE(first.Password == second.Password);
    // Company names end in index + 1, so these two end in 42 and 43.
    EXPECT_NE(MakeSampleRow(42).CompanyName, first.CompanyName);
}

TEST(SampleRows, LookLikeTheSuitesData)
{
    for (qint64 index = 0; index < 500; ++index) {
        const SampleRow row = MakeSampleRow(index);
        EXPECT_TRUE(row.CompanyName.startsWith(QStringLiteral("شرکت "))) << row.CompanyName.toStdString();
        // Index 0 ends in " 1": the number is the row's Id in a new file and keeps the names
        // distinct.
        EXPECT_TRUE(row.CompanyName.endsWith(u' ' + QString::number(index + 1))) << row.CompanyName.toStdString();
        // Arabic yeh and keheh, never Persian yeh or Arabic kaf.
        EXPECT_FALSE(row.CompanyName.contains(QChar(0x06CC))) << row.CompanyName.toStdString();
        EXPECT_FALSE(row.CompanyName.contains(QChar(0x0643))) << row.CompanyName.toStdString();
        EXPECT_FALSE(row.ServerName.isEmpty());
        EXPECT_LE(row.DatabaseName.size(), 20) << row.DatabaseName.toStdString();
        EXPECT_FALSE(row.UserName.isEmpty());
        // Collects the length and character checks into one boolean, so a failure names the row
        // and never prints the password. The limit 0x80 is needed because isLetterOrNumber also
        // accepts letters outside ASCII.
        bool plain = row.Password.size() >= 8;
        for (const QChar ch : row.Password)
            plain = plain && ch.unicode() < 0x80 && ch.isLetterOrNumber();
        EXPECT_TRUE(plain) << "row " << index;
    }
}

// Works in this process through Connection, without the built programs. The file has to be created
// before SetUp opens it, with the same password.
class SampleRowsInFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("settings.db"));
        CreateSettingsDatabase(path_, kDatabasePassword);
        connection_.Open(path_, kDatabasePassword, DeploymentSettings::kDefaultBusyTimeoutMs);
    }

    // Walks the table one row at a time: each query asks for the row after the Id just read, until
    // one comes back at Eof. An empty table gives an empty list.
    QList<qint64> DefaultIds()
    {
        QList<qint64> ids;
        for (auto row = connection_.Execute(FirstRowQuery()); !row->Eof();) {
            const qint64 id = row->Fields(u"Id").Value().integer();
            if (row->Fields(u"DefaultDb").Value().integer() != 0)
                ids << id;
            row = connection_.Execute(NextRowQuery(id));
        }
        return ids;
    }

    // Members are destroyed in reverse order, so connection_ is gone before the folder and the
    // file in it are deleted.
    QTemporaryDir folder_;
    QString path_;
    Connection connection_;
};

TEST_F(SampleRowsInFile, AreStoredWithScrambledPasswordsAndOneDefault)
{
    InsertSampleRows(connection_, 20, kPasswordKey);
    EXPECT_EQ(connection_.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value().integer(), 20);
    // The insertion must not leave a transaction open on the caller's connection.
    EXPECT_FALSE(connection_.InTransaction());
    for (qint64 id = 1; id <= 20; ++id) {
        const auto row = connection_.Execute(RowQuery(id));
        // Not fatal: the rows after a missing one are still checked.
        EXPECT_FALSE(row->Eof()) << id;
        if (row->Eof())
            continue;
        // Ids start at 1 and sample indexes at 0, so Id 20 is compared with MakeSampleRow(19).
        const SampleRow expected = MakeSampleRow(id - 1);
        EXPECT_EQ(row->Fields(u"Company_name").Value().text(), expected.CompanyName);
        EXPECT_EQ(row->Fields(u"DataBase_Type").Value().text(), QStringLiteral("SQL Server Authentication"));
        const QString stored = row->Fields(u"User_Password").Value().text();
        // Two conditions together: the stored text differs from the clear password, and decoding
        // it with the same key gives that password back.
        EXPECT_FALSE(stored == expected.Password) << "row " << id;
        EXPECT_TRUE(DecodePassword(stored, kPasswordKey) == expected.Password) << "row " << id;
    }
    EXPECT_EQ(DefaultIds(), QList<qint64>{1});
}

TEST_F(SampleRowsInFile, AppendingKeepsTheOneDefault)
{
    InsertSampleRows(connection_, 3, kPasswordKey);
    // The second call finds a table that already has a default. It must add its three rows without
    // marking another, so six rows still have Id 1 as the only default.
    InsertSampleRows(connection_, 3, kPasswordKey);
    EXPECT_EQ(connection_.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value().integer(), 6);
    EXPECT_EQ(DefaultIds(), QList<qint64>{1});
}

} // namespace
} // namespace quorlan
