// A writer killed in the middle of its transaction (kill -9, a power cut, a
// crash) leaves its journal beside the settings file. The programs that only
// read meet it: where the file and its folder can be written they roll the
// change back and read as before; where they cannot, they say who can.

#include "support/child_process.h"
#include "settings_db/sample_rows.h"
#include "store/connection.h"
#include "store/settings_file.h"
#include "store/transaction.h"
#include "store/variant.h"
#include "support/named_case.h"
#include "support/ordinary_user.h"
#include "support/other_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>

#include <sys/stat.h>

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kDatabasePassword = QStringLiteral("interrupted-Db-8Kq");
constexpr quint8 kPasswordKey = 0x41;
constexpr qint64 kRows = 400;
constexpr char kHoldsTheLock[] = "holding the write lock";
constexpr char kWriterFileVariable[] = "QUORLAN_CHILD_FILE";
const QString kWaitsToBeRolledBack = QStringLiteral(
    "A change to the settings file was interrupted (its program was killed or the machine stopped) and waits to be "
    "rolled back, which takes write access to the file and its folder; nothing is lost: a user who has it opens the "
    "file once, for example with: quorlan-settings-db check, and then it reads as before the change");

// The child side: changes every row in one transaction, with so few pages
// kept in memory that the changed ones reach the file before the commit (as
// a large apply's or rekey's do), says so on its output and waits to be
// killed.
TEST(WriterInAnotherProcess, ChangesEveryRowAndWaits)
{
    const QString file = qEnvironmentVariable(kWriterFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "started by another test only";
    Connection connection;
    connection.Open(file, qEnvironmentVariable("QUORLAN_DB_PASSWORD"), DeploymentSettings::kDefaultBusyTimeoutMs);
    connection.RunWithValues("PRAGMA cache_size = 2", {});
    Transaction transaction(connection);
    connection.RunWithValues("UPDATE Config SET Server_Name = ?1 || Id, Company_name = ?1 || Company_name",
                             {Variant(QStringLiteral("moved-"))});
    std::printf("%s\n", kHoldsTheLock);
    std::fflush(stdout);
    // The parent kills it here; should the parent end first, its input ends.
    std::getchar();
}

enum class Reader { List, ListJson, Check, Export, DryRun, HarnwickList, HarnwickCheckPassword };

// The programs together in a folder every user reaches, with Data/Vortaq.DLL
// beside them, as the package lays them out.
class InterruptedChange : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run_.isValid());
        ASSERT_TRUE(QDir(run_.path()).mkpath(QStringLiteral("programs/Data")));
        for (const char* program : {"quorlan-settings-db", "Harnwick.exe"})
            ASSERT_FALSE(
                SharedFolder::PlaceProgram(QStringLiteral(QUORLAN_BIN_DIR "/") + QLatin1String(program), Programs())
                    .isEmpty())
                << "cannot place " << program;
        ASSERT_TRUE(QFile::setPermissions(DataFolder(), kEveryoneEnters));
        ASSERT_NO_THROW(CreateSettingsDatabase(File(), kDatabasePassword));
        {
            Connection connection;
            ASSERT_NO_THROW(connection.Open(File(), kDatabasePassword, DeploymentSettings::kDefaultBusyTimeoutMs));
            ASSERT_NO_THROW(InsertSampleRows(connection, kRows, kPasswordKey));
        }
        ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), kDatabasePassword);
        environment_.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kPasswordKey));
        environment_.remove(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"));
        // The rows as they are before any change, for apply's dry run.
        const Outcome exported = RunChild(Tool(), {QStringLiteral("export"), File(), RowsFile()}, environment_);
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        ASSERT_TRUE(QFile::setPermissions(RowsFile(), QFileDevice::ReadOwner | QFileDevice::ReadOther));
        pristine_ = FileBytes();
        rows_ = Rows();
    }

    static constexpr auto kEveryoneEnters = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther;

    QString Programs() const { return run_.filePath(QStringLiteral("programs")); }
    QString DataFolder() const { return Programs() + QStringLiteral("/Data"); }
    QString File() const { return SettingsFilePath(Programs()); }
    QString Journal() const { return File() + QStringLiteral("-journal"); }
    QString RowsFile() const { return run_.filePath(QStringLiteral("rows.json")); }
    QString Tool() const { return Programs() + QStringLiteral("/quorlan-settings-db"); }

    QByteArray FileBytes() const
    {
        QFile file(File());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every value of every row, passwords included, as another program reads
    // them. SQLCipher encrypts each page it writes afresh, so a rolled-back
    // file holds the same rows in other bytes.
    QByteArray Rows() const
    {
        OtherProgram other(File(), kDatabasePassword);
        const SqliteStatement select = other.Prepare("SELECT * FROM Config ORDER BY Id");
        QByteArray rows;
        while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(select.get()); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), column));
                rows += QByteArray::number(sqlite3_column_type(select.get(), column)) + ':' + QByteArray(text) + '\t';
            }
            rows += '\n';
        }
        return rows;
    }

    // A writer killed with SIGKILL at the moment it says it holds the
    // file's write lock, its change partly in the file.
    void KillAWriterHoldingTheLock()
    {
        QProcessEnvironment writer = environment_;
        writer.insert(QLatin1String(kWriterFileVariable), File());
        QProcess child;
        child.setProcessEnvironment(writer);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WriterInAnotherProcess.ChangesEveryRowAndWaits")});
        ASSERT_TRUE(child.waitForStarted(kChildTimeoutMs));
        QByteArray said;
        const QDeadlineTimer deadline(kChildTimeoutMs);
        while (!said.contains(kHoldsTheLock)) {
            ASSERT_FALSE(deadline.hasExpired()) << "the writer never said it holds the lock:\n" << said.toStdString();
            ASSERT_NE(child.state(), QProcess::NotRunning)
                << "the writer ended:\n"
                << (said + child.readAll()).toStdString() << child.readAllStandardError().toStdString();
            child.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            said += child.readAllStandardOutput();
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(QFileInfo::exists(Journal())) << "the killed writer left no journal";
        ASSERT_FALSE(FileBytes() == pristine_) << "the change never reached the file";
    }

    // Runs a reader as the test's own user, or as user.
    Outcome Read(Reader reader, const OrdinaryUser* user = nullptr) const
    {
        const QString harnwick = Programs() + QStringLiteral("/Harnwick.exe");
        QString program = Tool();
        QStringList arguments;
        QByteArray input;
        switch (reader) {
        case Reader::List: arguments = {QStringLiteral("list"), File()}; break;
        case Reader::ListJson:
            arguments = {QStringLiteral("list"), File(), QStringLiteral("--format"), QStringLiteral("json")};
            break;
        case Reader::Check: arguments = {QStringLiteral("check"), File()}; break;
        case Reader::Export: arguments = {QStringLiteral("export"), File(), QStringLiteral("-")}; break;
        case Reader::DryRun:
            arguments = {QStringLiteral("apply"), File(), RowsFile(), QStringLiteral("--dry-run")};
            break;
        case Reader::HarnwickList:
            program = harnwick;
            arguments = {QStringLiteral("--list")};
            break;
        case Reader::HarnwickCheckPassword:
            program = harnwick;
            arguments = {QStringLiteral("--check-password"), QStringLiteral("2")};
            input = MakeSampleRow(1).Password.toUtf8() + '\n';
            break;
        }
        return user ? user->Run(program, arguments, environment_, input)
                    : RunChild(program, arguments, environment_, input);
    }

    SharedFolder run_;
    QProcessEnvironment environment_;
    QByteArray pristine_;
    QByteArray rows_;
};

struct ReaderCase : NamedCase {
    Reader reader;
};

const ReaderCase kReaders[] = {
    {{"list"}, Reader::List},
    {{"list_json"}, Reader::ListJson},
    {{"check"}, Reader::Check},
    {{"export"}, Reader::Export},
    {{"apply_dry_run"}, Reader::DryRun},
    {{"harnwick_list"}, Reader::HarnwickList},
    {{"harnwick_check_password"}, Reader::HarnwickCheckPassword},
};

class AReaderAfterAKilledWriter : public InterruptedChange, public testing::WithParamInterface<ReaderCase> {};

TEST_P(AReaderAfterAKilledWriter, RollsTheChangeBackAndReadsTheFileAsBefore)
{
    const Outcome before = Read(GetParam().reader);
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(KillAWriterHoldingTheLock());

    const Outcome after = Read(GetParam().reader);

    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.err, QString());
    EXPECT_TRUE(after.out == before.out) << "the reader saw the file otherwise than before the change";
    EXPECT_FALSE(QFileInfo::exists(Journal()));
    EXPECT_TRUE(Rows() == rows_) << "the file does not hold the rows as before the change";
}

INSTANTIATE_TEST_SUITE_P(Store, AReaderAfterAKilledWriter, testing::ValuesIn(kReaders), CaseName());

// A user who may only read the file and its folder cannot roll the change
// back: every reader says what waits and who can, and leaves the file as it
// is; once a user with write access has opened it, the user reads as before.
TEST_F(InterruptedChange, AUserWhoCannotWriteIsToldWhoCanRollItBackAndThenReadsAsBefore)
{
    const OrdinaryUser user;
    const Outcome before = Read(Reader::List, &user);
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(KillAWriterHoldingTheLock());
    const QByteArray changed = FileBytes();
    constexpr auto kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(File(), kReadOnly));
    ASSERT_TRUE(QFile::setPermissions(Journal(), kReadOnly));
    ASSERT_TRUE(QFile::setPermissions(DataFolder(), kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                        | QFileDevice::ExeOther));

    for (const ReaderCase& c : kReaders) {
        SCOPED_TRACE(c.name);
        const Outcome refused = Read(c.reader, &user);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, QString());
        EXPECT_TRUE(refused.err.contains(kWaitsToBeRolledBack)) << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QStringLiteral("cannot be written"))) << refused.err.toStdString();
    }
    EXPECT_TRUE(FileBytes() == changed);
    EXPECT_TRUE(QFileInfo::exists(Journal()));

    // An administrator, with write access to both, opens it once.
    ASSERT_TRUE(QFile::setPermissions(DataFolder(), kEveryoneEnters));
    ASSERT_TRUE(QFile::setPermissions(File(), kReadOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(Journal(), kReadOnly | QFileDevice::WriteOwner));
    const Outcome checked = Read(Reader::Check);
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    EXPECT_EQ(checked.out, QStringLiteral("ok\n"));
    EXPECT_FALSE(QFileInfo::exists(Journal()));
    EXPECT_TRUE(Rows() == rows_);

    const Outcome after = Read(Reader::List, &user);
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out == before.out);
}

} // namespace
} // namespace quorlan::test_support
