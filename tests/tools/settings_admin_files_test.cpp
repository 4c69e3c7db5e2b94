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
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kPassword = QStringLiteral("admin-files-test-Pw-5Tq");
constexpr quint8 kKey = 0x2D;
const QString kSecret = QStringLiteral("files-s3cret");

QString SystemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size();
}

// What stands at the path itself, links not followed; 0 for nothing.
mode_t TypeAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// quorlan-settings-db on real files, with every kind of file an
// administrator's script may hand it.
class SettingsAdminFiles : public AdminToolTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(kPassword));
        CreateSettingsDatabase(path, kPassword);
        environment.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kKey));
        // A file in use costs each case no more than this.
        environment.insert(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"), QStringLiteral("200"));
    }

    QString At(const QString& name) const { return folder.filePath(name); }

    // The tool with its standard output sent to a file, and anything the
    // child must have set before it starts.
    Outcome AdminInto(const QStringList& arguments, const QString& standardOutput,
                      const std::function<void()>& beforeStart = {})
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        if (!standardOutput.isEmpty())
            child.setStandardOutputFile(standardOutput);
        if (beforeStart)
            child.setChildProcessModifier(beforeStart);
        child.start(Tool(), arguments);
        return FinishChild(child, Tool());
    }

    // Two rows as another program writes them, one with a stored password.
    void InsertRows()
    {
        OtherProgram other(path, kPassword);
        const SqliteStatement insert = other.Prepare(
            "INSERT INTO Config (Id, Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password,"
            " DefaultDb) VALUES (1, 'Sepidar', 'sql01', 'Ledger', 'SQL Server Authentication', 'sa', ?1, 1),"
            " (5, 'Alborz', NULL, NULL, NULL, NULL, NULL, 0)");
        const QString stored = EncodePassword(kSecret, kKey);
        sqlite3_bind_text16(insert.get(), 1, stored.utf16(), static_cast<int>(stored.size() * 2), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
    }

    // What export writes for these rows, to a plain new file.
    QByteArray ExportedRows()
    {
        const QString reference = At(QStringLiteral("reference.json"));
        const Outcome exported = Admin({QStringLiteral("export"), path, reference});
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        const QByteArray bytes = Bytes(reference);
        QFile::remove(reference);
        return bytes;
    }

    QStringList DefaultIds()
    {
        OtherProgram other(path, kPassword);
        const SqliteStatement select = other.Prepare("SELECT Id FROM Config WHERE DefaultDb IS NOT 0 ORDER BY Id");
        QStringList ids;
        while (sqlite3_step(select.get()) == SQLITE_ROW)
            ids << QString::number(sqlite3_column_int64(select.get(), 0));
        return ids;
    }

    qint64 RowCount(const QString& file)
    {
        OtherProgram other(file, kPassword);
        const SqliteStatement count = other.Prepare("SELECT count(*) FROM Config");
        return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : -1;
    }
};

// --- export never writes over the settings file or its journal ---

struct SameFileCase : NamedCase {
    const char* settings; // the PATH given, from the test's folder
    const char* out; // the OUT given
    const char* linkTo; // when set, OUT is made a symbolic link to this
    bool hardLink; // OUT is made a second name of the settings file
};

const SameFileCase kSameFiles[] = {
    {{"same_path"}, "Data/Vortaq.DLL", "Data/Vortaq.DLL", nullptr, false},
    {{"dot_dot"}, "Data/Vortaq.DLL", "Data/../Data/Vortaq.DLL", nullptr, false},
    {{"symbolic_link"}, "Data/Vortaq.DLL", "link.json", "Data/Vortaq.DLL", false},
    {{"hard_link"}, "Data/Vortaq.DLL", "hard.json", nullptr, true},
    {{"given_through_a_link"}, "alias.DLL", "Data/Vortaq.DLL", nullptr, false},
    {{"journal"}, "Data/Vortaq.DLL", "Data/Vortaq.DLL-journal", nullptr, false},
    {{"wal"}, "Data/Vortaq.DLL", "Data/../Data/Vortaq.DLL-wal", nullptr, false},
    {{"shm"}, "Data/Vortaq.DLL", "Data/Vortaq.DLL-shm", nullptr, false},
    {{"journal_in_another_case"}, "Data/Vortaq.DLL", "Data/VORTAQ.dll-journal", nullptr, false},
    {{"link_to_the_journal"}, "Data/Vortaq.DLL", "journal-link.json", "Data/Vortaq.DLL-journal", false},
    // SQLCipher keeps the journal beside the file a link leads to.
    {{"journal_beside_the_linked_file"}, "alias.DLL", "Data/Vortaq.DLL-journal", nullptr, false},
    {{"journal_beside_the_link"}, "alias.DLL", "alias.DLL-journal", nullptr, false},
};

class SettingsAdminExportOverItself : public SettingsAdminFiles, public testing::WithParamInterface<SameFileCase> {};

TEST_P(SettingsAdminExportOverItself, IsRefusedAndChangesNoByte)
{
    const SameFileCase& c = GetParam();
    InsertRows();
    ASSERT_EQ(
        ::symlink(QFile::encodeName(path).constData(), QFile::encodeName(At(QStringLiteral("alias.DLL"))).constData()),
        0);
    const QString out = At(QLatin1String(c.out));
    if (c.linkTo) {
        ASSERT_EQ(
            ::symlink(QFile::encodeName(At(QLatin1String(c.linkTo))).constData(), QFile::encodeName(out).constData()),
            0);
    }
    if (c.hardLink) {
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(out).constData()), 0);
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    const QStringList beforeData =
        QDir(At(QStringLiteral("Data"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    const QByteArray bytes = Bytes(path);

    const Outcome refused = Admin({QStringLiteral("export"), At(QLatin1String(c.settings)), out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("nothing was written"))) << refused.err.toStdString();
    EXPECT_TRUE(Bytes(path) == bytes);
    EXPECT_EQ(TypeAt(path), mode_t{S_IFREG});
    // No journal, no export, no temporary appeared.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    EXPECT_EQ(QDir(At(QStringLiteral("Data"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), beforeData);
    EXPECT_EQ(RowCount(path), 2);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminExportOverItself, testing::ValuesIn(kSameFiles), CaseName());

// Another program is halfway through a change: its journal holds what the
// file goes back to, under whatever name it is given.
TEST_F(SettingsAdminFiles, ExportRefusesTheJournalOfAChangeUnderWay)
{
    InsertRows();
    OtherProgram writer(path, kPassword);
    ASSERT_TRUE(writer.Run("BEGIN IMMEDIATE; UPDATE Config SET Company_name = 'changing'"));
    const QString journal = path + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::exists(journal)) << "the other program's change made no journal";
    const QString second = At(QStringLiteral("second-name.json"));
    ASSERT_EQ(::link(QFile::encodeName(journal).constData(), QFile::encodeName(second).constData()), 0);
    const QByteArray bytes = Bytes(journal);

    for (const QString& out : {journal, second}) {
        SCOPED_TRACE(QFileInfo(out).fileName().toStdString());
        const Outcome refused = Admin({QStringLiteral("export"), path, out});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("it is the settings file's journal")))
            << refused.err.toStdString();
        EXPECT_TRUE(Bytes(journal) == bytes);
    }
    ASSERT_TRUE(writer.Run("ROLLBACK"));
    EXPECT_EQ(RowCount(path), 2);
}

// --- export into what is not a regular file ---

enum class Made { Fifo, CharacterDevice, StandardOutput, Folder, Socket, BlockDevice };

struct SpecialCase : NamedCase {
    Made made;
    int status;
    const char* message; // on standard error; empty for none
    bool rowsArrive; // the reader of the stream gets the rows
};

const SpecialCase kSpecials[] = {
    {{"fifo_is_written_into"}, Made::Fifo, 0, "", true},
    {{"standard_output"}, Made::StandardOutput, 0, "", true},
    // The device that is always full: its error, and the node stays.
    {{"full_device_is_a_write_error"}, Made::CharacterDevice, 1, "cannot write", false},
    {{"folder_is_refused"}, Made::Folder, 1, "it is a folder; nothing was written", false},
    {{"socket_is_refused"}, Made::Socket, 1, "neither a regular file nor a pipe or a character device", false},
    {{"block_device_is_refused"},
     Made::BlockDevice,
     1,
     "neither a regular file nor a pipe or a character device",
     false},
};

class SettingsAdminExportSpecial : public SettingsAdminFiles, public testing::WithParamInterface<SpecialCase> {
protected:
    // A socket file with nobody listening is still a socket.
    static bool MakeSocket(const QString& at)
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(at);
        if (socket < 0 || name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        return bound;
    }
};

TEST_P(SettingsAdminExportSpecial, WritesIntoAStreamAndNeverReplacesIt)
{
    const SpecialCase& c = GetParam();
    InsertRows();
    const QByteArray rows = ExportedRows();
    ASSERT_FALSE(rows.isEmpty());
    QString out = At(QStringLiteral("out"));
    mode_t type = 0;
    switch (c.made) {
    case Made::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
        type = S_IFIFO;
        break;
    case Made::CharacterDevice:
        // A node of the test's own where one may be made: a faulty export
        // then replaces no device of the machine.
        if (::mknod(QFile::encodeName(out).constData(), S_IFCHR | 0600, ::makedev(1, 7)) != 0)
            out = QStringLiteral("/dev/full");
        type = S_IFCHR;
        break;
    case Made::StandardOutput: out = QStringLiteral("-"); break;
    case Made::Folder:
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
        type = S_IFDIR;
        break;
    case Made::Socket:
        ASSERT_TRUE(MakeSocket(out));
        type = S_IFSOCK;
        break;
    case Made::BlockDevice:
        if (::mknod(QFile::encodeName(out).constData(), S_IFBLK | 0600, ::makedev(7, 0)) != 0)
            GTEST_SKIP() << "a block device node can be made by root alone";
        type = S_IFBLK;
        break;
    }

    // A reader at the other end of the pipe, writing what it gets to a file.
    const QString arrived = At(QStringLiteral("arrived"));
    QProcess reader;
    if (c.made == Made::Fifo) {
        reader.setStandardOutputFile(arrived);
        reader.start(QStringLiteral("cat"), {out});
        ASSERT_TRUE(reader.waitForStarted(kChildTimeoutMs));
    }
    const Outcome outcome =
        AdminInto({QStringLiteral("export"), path, out}, c.made == Made::StandardOutput ? arrived : QString());
    if (c.made == Made::Fifo) {
        ASSERT_TRUE(reader.waitForFinished(kChildTimeoutMs)) << "the pipe's reader never saw the end of the rows";
    }

    EXPECT_EQ(outcome.exitCode, c.status) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QLatin1String(c.message))) << outcome.err.toStdString();
    if (c.made == Made::CharacterDevice) {
        EXPECT_TRUE(outcome.err.contains(SystemReason(ENOSPC))) << outcome.err.toStdString();
    }
    if (c.rowsArrive) {
        EXPECT_TRUE(Bytes(arrived) == rows);
    }
    if (type != 0) {
        EXPECT_EQ(TypeAt(out), type);
    }
    if (c.made == Made::Folder) {
        EXPECT_TRUE(QDir(out).isEmpty());
    }
    EXPECT_FALSE(outcome.err.contains(kSecret));
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminExportSpecial, testing::ValuesIn(kSpecials), CaseName());

// --- output that cannot be written is an error, never silence ---

struct FullOutputCase : NamedCase {
    QStringList arguments; // PATH stands for the settings file
    bool mainProgram = false; // Harnwick.exe, beside the file, instead of the tool
};

const FullOutputCase kFullOutputs[] = {
    {{"list_tsv"}, {QStringLiteral("list"), QStringLiteral("PATH")}},
    {{"list_json"},
     {QStringLiteral("list"), QStringLiteral("PATH"), QStringLiteral("--format"), QStringLiteral("json")}},
    {{"export_to_standard_output"}, {QStringLiteral("export"), QStringLiteral("PATH"), QStringLiteral("-")}},
    {{"check"}, {QStringLiteral("check"), QStringLiteral("PATH")}},
    {{"harnwick_list"}, {QStringLiteral("--list")}, true},
};

class SettingsAdminFullOutput : public SettingsAdminFiles, public testing::WithParamInterface<FullOutputCase> {};

TEST_P(SettingsAdminFullOutput, FailsWithTheSystemsReason)
{
    InsertRows();
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("PATH"), path);
    const QByteArray bytes = Bytes(path);
    Outcome outcome;
    if (GetParam().mainProgram) {
        // It reads the settings file beside itself.
        const QString harnwick = At(QStringLiteral("Harnwick.exe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLAN_BIN_DIR "/Harnwick.exe"), harnwick));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setStandardOutputFile(QStringLiteral("/dev/full"));
        child.start(harnwick, arguments);
        outcome = FinishChild(child, harnwick);
    } else {
        outcome = AdminInto(arguments, QStringLiteral("/dev/full"));
    }
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("cannot write standard output: ") + SystemReason(ENOSPC)))
        << outcome.err.toStdString();
    EXPECT_TRUE(Bytes(path) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminFullOutput, testing::ValuesIn(kFullOutputs), CaseName());

// --- export to a regular file: whole or not at all ---

TEST_F(SettingsAdminFiles, ANewExportIsTheOwnersAloneAndAnExistingOneKeepsItsMode)
{
    InsertRows();
    const QString fresh = At(QStringLiteral("fresh.json"));
    const QString kept = At(QStringLiteral("kept.json"));
    const QString viaLink = At(QStringLiteral("via-link.json"));
    ASSERT_TRUE(Write(kept, "an earlier export"));
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0644), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(viaLink).constData()), 0);

    // The child inherits a mask that takes nothing away.
    const mode_t saved = ::umask(0);
    const Outcome made = Admin({QStringLiteral("export"), path, fresh});
    const Outcome replaced = Admin({QStringLiteral("export"), path, viaLink});
    ::umask(saved);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(ModeOf(kept), 0644u);
    // Through a link, the file it leads to is replaced; the link stays.
    EXPECT_EQ(TypeAt(viaLink), mode_t{S_IFLNK});
    EXPECT_TRUE(Bytes(kept) == Bytes(fresh));
    EXPECT_TRUE(Bytes(fresh).startsWith("[\n{\"Company_name\":\"Sepidar\""));
}

// The disk fills up halfway through the rows: a child that may write only
// so much into any file.
TEST_F(SettingsAdminFiles, AnExportThatCannotBeWrittenWholeLeavesTheEarlierFile)
{
    QFile::remove(path);
    ASSERT_EQ(Admin({QStringLiteral("create"), path, QStringLiteral("--sample"), QStringLiteral("3000")}).exitCode, 0);
    const QString out = At(QStringLiteral("settings.json"));
    ASSERT_TRUE(Write(out, "the earlier export"));
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);

    const Outcome failed = AdminInto({QStringLiteral("export"), path, out}, QString(), [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("cannot write ")) && failed.err.contains(SystemReason(EFBIG)))
        << failed.err.toStdString();
    EXPECT_TRUE(Bytes(out) == QByteArray("the earlier export"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);

    // With room enough the same export lands whole.
    ASSERT_EQ(Admin({QStringLiteral("export"), path, out}).exitCode, 0);
    EXPECT_EQ(Bytes(out).count('\n'), 3000 + 2);
}

// --- create: the file appears whole or not at all ---

// Temporaries that create leaves beside target when it is killed.
QStringList Temporaries(const QString& target)
{
    const QFileInfo file(target);
    return QDir(file.absolutePath()).entryList({file.fileName() + QStringLiteral(".creating-*")}, QDir::Files);
}

// Killed at any moment, create leaves no settings file, or one that is
// whole with every row; and a file that is not there can be made at once.
TEST_F(SettingsAdminFiles, CreateKilledAtRandomMomentsLeavesNoFileOrAWholeOne)
{
    constexpr int kRows = 50000;
    constexpr int kRounds = 5;
    const QStringList sample = {QStringLiteral("--sample"), QString::number(kRows)};
    QRandomGenerator random(90125);
    // How long a whole run takes here (a sanitized build is many times
    // slower), from the first round, which waits for the file to take its
    // name and kills the child on its way out; the later rounds kill it at
    // a random moment while it writes the rows.
    int whole = 0;
    int absent = 0;
    int complete = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString target = At(QStringLiteral("round-%1.DLL").arg(round));
        QElapsedTimer clock;
        clock.start();
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(Tool(), QStringList{QStringLiteral("create"), target} + sample);
        ASSERT_TRUE(child.waitForStarted(kChildTimeoutMs));
        if (round == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, kChildTimeoutMs))
                << "create never gave the file its name";
            whole = std::max(20, static_cast<int>(clock.elapsed()));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Temporaries(target).isEmpty() || QFileInfo::exists(target); },
                                        kChildTimeoutMs))
                << "create never made its temporary file";
            // The second round is killed as soon as the temporary stands,
            // long before its rows are in, whatever the machine's speed.
            if (round > 1)
                QTest::qWait(static_cast<int>(random.bounded(whole)));
        }
        // A child that has ended has no id: kill(0) would hit this test's own group.
        if (const qint64 pid = child.processId(); pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        // One that ended meanwhile has been seen to end already.
        ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs) || child.state() == QProcess::NotRunning)
            << "create did not end";

        if (QFileInfo::exists(target)) {
            ++complete;
            const Outcome checked = Admin({QStringLiteral("check"), target});
            EXPECT_EQ(checked.out, QStringLiteral("ok\n")) << checked.err.toStdString();
            EXPECT_EQ(RowCount(target), kRows);
            EXPECT_EQ(ModeOf(target), 0600u);
        } else {
            ++absent;
            // What the killed run left beside the target is no obstacle.
            const Outcome retried = Admin({QStringLiteral("create"), target});
            EXPECT_EQ(retried.exitCode, 0) << retried.err.toStdString();
            EXPECT_EQ(Admin({QStringLiteral("check"), target}).out, QStringLiteral("ok\n"));
            EXPECT_EQ(RowCount(target), 0);
        }
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(At(name));
        if (HasFailure())
            return;
    }
    // Some kills fell before the file took its name.
    EXPECT_GT(absent, 0);
    EXPECT_GE(complete, 1);
}

// A file that another program makes while create fills its own stays as it
// is, and the new one is not left behind.
TEST_F(SettingsAdminFiles, CreateNeverMovesOverAFileThatAppearedMeanwhile)
{
    const QString target = At(QStringLiteral("contested.DLL"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(Tool(), {QStringLiteral("create"), target, QStringLiteral("--sample"), QStringLiteral("200000")});
        ASSERT_TRUE(child.waitForStarted(kChildTimeoutMs));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !Temporaries(target).isEmpty() || QFile::exists(target); }, kChildTimeoutMs))
            << "create never made its temporary file";
        // Held still while the other program makes its file.
        ::kill(static_cast<pid_t>(child.processId()), SIGSTOP);
        const bool appeared = Write(target, "another program's file");
        ::kill(static_cast<pid_t>(child.processId()), SIGCONT);
        // One that ended meanwhile has been seen to end already.
        ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs) || child.state() == QProcess::NotRunning)
            << "create did not end";
        if (!appeared) {
            // The child was done first this time: its file is whole.
            EXPECT_EQ(RowCount(target), 200000);
            QFile::remove(target);
            continue;
        }
        EXPECT_EQ(child.exitCode(), 1);
        EXPECT_TRUE(
            QString::fromUtf8(child.readAllStandardError()).contains(QStringLiteral("The file exists already")));
        EXPECT_TRUE(Bytes(target) == QByteArray("another program's file"));
        EXPECT_EQ(Temporaries(target), QStringList());
        return;
    }
    FAIL() << "create was done before the other program's file could appear, three times";
}

// --- check names what the window or the main program would trip over ---

struct FaultCase : NamedCase {
    const char* sql; // run by another program on a file with two good rows
    const char* finding; // a line of the check's output
};

const FaultCase kFaults[] = {
    {{"config_is_a_view"},
     "ALTER TABLE Config RENAME TO ConfigRows; CREATE VIEW Config AS SELECT * FROM ConfigRows",
     "Config is a view, not a table: no row can be saved to it"},
    {{"id_past_31_bits"},
     "UPDATE Config SET Id = 2147483648 WHERE Id = 5",
     "The Id 2147483648 is outside -2147483648 to 2147483647, the Ids the window reads"},
    {{"id_below_the_32_bit_range"},
     "UPDATE Config SET Id = -2147483649 WHERE Id = 5",
     "The Id -2147483649 is outside -2147483648 to 2147483647, the Ids the window reads"},
    {{"blob_password"},
     "UPDATE Config SET User_Password = x'00ff10' WHERE Id = 1",
     "The User_Password in the row with Id 1 is a blob, not text"},
    // Config again with a column declared without a type, which keeps a
    // number as a number.
    {{"number_password"},
     "CREATE TABLE Copy (Id INTEGER PRIMARY KEY AUTOINCREMENT, Company_name TEXT, Server_Name TEXT,"
     " DataBase_Name TEXT, DataBase_Type TEXT, User_Name TEXT, User_Password, DefaultDb INTEGER);"
     " INSERT INTO Copy SELECT * FROM Config; DROP TABLE Config; ALTER TABLE Copy RENAME TO Config;"
     " UPDATE Config SET User_Password = 1234 WHERE Id = 5",
     "The User_Password in the row with Id 5 is a number, not text"},
    {{"blob_server"},
     "UPDATE Config SET Server_Name = zeroblob(4) WHERE Id = 5",
     "The Server_Name in the row with Id 5 is a blob, not text"},
    {{"number_company"},
     "CREATE TABLE Copy (Id INTEGER PRIMARY KEY AUTOINCREMENT, Company_name, Server_Name TEXT, DataBase_Name TEXT,"
     " DataBase_Type TEXT, User_Name TEXT, User_Password TEXT, DefaultDb INTEGER);"
     " INSERT INTO Copy SELECT * FROM Config; DROP TABLE Config; ALTER TABLE Copy RENAME TO Config;"
     " UPDATE Config SET Company_name = 2.5 WHERE Id = 1",
     "The Company_name in the row with Id 1 is a number, not text"},
};

class SettingsAdminFilesCheck : public SettingsAdminFiles, public testing::WithParamInterface<FaultCase> {};

TEST_P(SettingsAdminFilesCheck, NamesTheFaultAndWritesNothing)
{
    InsertRows();
    ASSERT_EQ(Admin({QStringLiteral("check"), path}).out, QStringLiteral("ok\n"));
    OtherProgram(path, kPassword).Run(GetParam().sql);
    const QByteArray before = Bytes(path);
    const Outcome found = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_TRUE(found.out.split(u'\n').contains(QLatin1String(GetParam().finding))) << found.out.toStdString();
    EXPECT_FALSE((found.out + found.err).contains(kSecret));
    EXPECT_TRUE(Bytes(path) == before);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminFilesCheck, testing::ValuesIn(kFaults), CaseName());

// Every finding of one file, each once, in the order an administrator reads
// them: the wide Ids, then what is not text, the default rows and the
// stored passwords, each in Id order.
// A sanitizer's shadow memory needs more address space than any small
// machine's limit leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitable = false;
#else
constexpr bool kAddressSpaceLimitable = true;
#endif
#else
constexpr bool kAddressSpaceLimitable = true;
#endif

// A small machine's limit (ulimit -v) that the rows file's text outgrows:
// one line that says so, status 1, no abort, the file as it was.
TEST_F(SettingsAdminFiles, ApplyOutOfMemoryIsOneLineWithStatusOneAndChangesNothing)
{
    if (!kAddressSpaceLimitable)
        GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
    InsertRows();
    const QString rows = At(QStringLiteral("rows.json"));
    {
        QFile file(rows);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"Id": 1, "Company_name": ")");
        const QByteArray letters(1 << 20, 'a');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(file.write(letters), letters.size());
        file.write("\"}]");
    }
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const Outcome outcome = AdminInto({QStringLiteral("apply"), path, rows}, {}, [] {
        const rlimit limit{160ull << 20, 160ull << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, QString());
    EXPECT_EQ(outcome.err,
              QStringLiteral("quorlan-settings-db: ran out of memory during apply; nothing was changed\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
}

TEST_F(SettingsAdminFiles, CheckTellsEveryFindingOnceInOrder)
{
    InsertRows();
    OtherProgram(path, kPassword)
        .Run("INSERT INTO Config (Id, Company_name, User_Password, DefaultDb) VALUES"
             " (2147483648, zeroblob(2), char(1740), 1), (-2147483649, 'Tabriz', NULL, 0);"
             " UPDATE Config SET Server_Name = x'01', User_Password = char(1740) WHERE Id = 5");
    const Outcome found = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_EQ(found.out.split(u'\n', Qt::SkipEmptyParts),
              QStringList(
                  {QStringLiteral("The Id -2147483649 is outside -2147483648 to 2147483647, the Ids the window reads"),
                   QStringLiteral("The Id 2147483648 is outside -2147483648 to 2147483647, the Ids the window reads"),
                   QStringLiteral("The Server_Name in the row with Id 5 is a blob, not text"),
                   QStringLiteral("The Company_name in the row with Id 2147483648 is a blob, not text"),
                   QStringLiteral("More than one row is the default: Id 1, 2147483648"),
                   QStringLiteral("The stored password of Id 5 does not decode to characters of the code page"),
                   QStringLiteral("The stored password of Id 2147483648 does not decode to characters of the code "
                                  "page")}));
    EXPECT_FALSE((found.out + found.err).contains(kSecret));
}

// --- set-default takes every Id a row can have ---

struct IdCase : NamedCase {
    qint64 id; // a row's Id, next to the row with Id 1
    QStringList arguments; // after set-default PATH
};

const IdCase kIds[] = {
    {{"minus_one"}, -1, {QStringLiteral("-1")}},
    {{"minus_one_after_double_dash"}, -1, {QStringLiteral("--"), QStringLiteral("-1")}},
    {{"past_31_bits"}, 2147483648LL, {QStringLiteral("2147483648")}},
    {{"largest"}, 9223372036854775807LL, {QStringLiteral("9223372036854775807")}},
    {{"smallest"}, -9223372036854775807LL - 1, {QStringLiteral("-9223372036854775808")}},
};

class SettingsAdminSetDefaultId : public SettingsAdminFiles, public testing::WithParamInterface<IdCase> {};

TEST_P(SettingsAdminSetDefaultId, MakesThatRowTheOnlyDefault)
{
    const IdCase& c = GetParam();
    InsertRows();
    {
        OtherProgram other(path, kPassword);
        const SqliteStatement insert =
            other.Prepare("INSERT INTO Config (Id, Company_name, DefaultDb) VALUES (?1, 'far away', 0)");
        sqlite3_bind_int64(insert.get(), 1, c.id);
        ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
    }
    const Outcome outcome = Admin(QStringList{QStringLiteral("set-default"), path} + c.arguments);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(DefaultIds(), QStringList{QString::number(c.id)});
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminSetDefaultId, testing::ValuesIn(kIds), CaseName());

// A negative Id as an operand leaves the rest of the command line as it was.
struct CommandLineCase : NamedCase {
    QStringList arguments; // PATH stands for the settings file
    int status;
    const char* said; // on standard output or standard error
};

const CommandLineCase kCommandLines[] = {
    {{"help"}, {QStringLiteral("--help")}, 0, "set-default PATH ID"},
    {{"help_after_the_operands"},
     {QStringLiteral("set-default"), QStringLiteral("PATH"), QStringLiteral("--help")},
     0,
     "set-default PATH ID"},
    {{"unknown_option_after_a_negative_id"},
     {QStringLiteral("set-default"), QStringLiteral("PATH"), QStringLiteral("-1"), QStringLiteral("--bogus")},
     2,
     "Unknown option"},
    {{"unknown_row"},
     {QStringLiteral("set-default"), QStringLiteral("PATH"), QStringLiteral("-7")},
     1,
     "there is no row with Id -7; nothing was changed"},
    {{"negative_id_is_no_path"},
     {QStringLiteral("set-default"), QStringLiteral("-1"), QStringLiteral("PATH")},
     2,
     "set-default takes a row's Id"},
    {{"negative_sample_count"},
     {QStringLiteral("create"), QStringLiteral("PATH"), QStringLiteral("--sample"), QStringLiteral("-5")},
     2,
     "--sample takes a whole number from 0 to 1000000, not '-5'"},
    {{"too_large_for_any_id"},
     {QStringLiteral("set-default"), QStringLiteral("PATH"), QStringLiteral("9223372036854775808")},
     2,
     "set-default takes a row's Id, not '9223372036854775808'"},
    {{"negative_number_where_list_takes_none"},
     {QStringLiteral("list"), QStringLiteral("PATH"), QStringLiteral("-1")},
     2,
     "unexpected argument '-1'"},
};

class SettingsAdminCommandLine : public SettingsAdminFiles, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(SettingsAdminCommandLine, KeepsItsMeaning)
{
    const CommandLineCase& c = GetParam();
    InsertRows();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("PATH"), path);
    const QByteArray before = Bytes(path);
    const Outcome outcome = Admin(arguments);
    EXPECT_EQ(outcome.exitCode, c.status) << outcome.err.toStdString();
    EXPECT_TRUE((outcome.out + outcome.err).contains(QLatin1String(c.said)))
        << (outcome.out + outcome.err).toStdString();
    EXPECT_TRUE(Bytes(path) == before);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminCommandLine, testing::ValuesIn(kCommandLines), CaseName());

// --- a file in use by another program ---

struct InUseCase : NamedCase {
    QStringList arguments; // PATH stands for the settings file, OUT for a new file beside it
    const char* said; // on standard error while the file is held
    int statusWhenFree; // the same command once the other program is done
};

const InUseCase kInUse[] = {
    {{"list"}, {QStringLiteral("list"), QStringLiteral("PATH")}, "in use by another program", 0},
    {{"list_json"},
     {QStringLiteral("list"), QStringLiteral("PATH"), QStringLiteral("--format"), QStringLiteral("json")},
     "in use by another program",
     0},
    {{"export"},
     {QStringLiteral("export"), QStringLiteral("PATH"), QStringLiteral("OUT")},
     "in use by another program",
     0},
    {{"check"}, {QStringLiteral("check"), QStringLiteral("PATH")}, "in use by another program", 0},
    {{"set_default"},
     {QStringLiteral("set-default"), QStringLiteral("PATH"), QStringLiteral("5")},
     "in use by another program",
     0},
    // A file in use is a file that exists: create leaves it alone.
    {{"create_sample_into_it"},
     {QStringLiteral("create"), QStringLiteral("PATH"), QStringLiteral("--sample"), QStringLiteral("10")},
     "The file exists already",
     1},
};

class SettingsAdminInUse : public SettingsAdminFiles, public testing::WithParamInterface<InUseCase> {};

TEST_P(SettingsAdminInUse, SaysSoAndChangesNothing)
{
    const InUseCase& c = GetParam();
    InsertRows();
    const QString out = At(QStringLiteral("out.json"));
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("PATH"), path);
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    const QByteArray before = Bytes(path);
    {
        // Nothing in this process opens the file while the lock is held:
        // closing any handle of it would let the lock go.
        OtherProgram holder(path, kPassword);
        ASSERT_TRUE(holder.Run("BEGIN EXCLUSIVE"));
        const Outcome held = Admin(arguments);
        EXPECT_EQ(held.exitCode, 1);
        EXPECT_TRUE(held.err.contains(QLatin1String(c.said))) << held.err.toStdString();
        EXPECT_TRUE(held.out.isEmpty()) << held.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(Temporaries(path), QStringList());
        ASSERT_TRUE(holder.Run("ROLLBACK"));
    }
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_EQ(Admin(arguments).exitCode, c.statusWhenFree);
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminInUse, testing::ValuesIn(kInUse), CaseName());

} // namespace
} // namespace quorlan::test_support
