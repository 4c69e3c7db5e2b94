#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "qt_print.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/settings_file.h"
#include "store/sqlite_handles.h"
#include "support/named_case.h"
#include "support/ordinary_user.h"
#include "support/other_program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kOldPassword = QStringLiteral("rekey-test-Old-7Vq");
const QString kNewPassword = QStringLiteral("rekey-test-New-\u0631\u0645\u0632-4Ld");
constexpr int kShortBusyTimeoutMs = 200;
constexpr int kRows = 3000; // a file of several hundred pages

// quorlan-settings-db rekey on a real file with sample rows, as an
// administrator's script runs it; the parts a case may change are public.
class SettingsAdminRekey : public AdminToolTest {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(kOldPassword));
        environment.insert(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"), QString::number(kShortBusyTimeoutMs));
        const Outcome created =
            Admin({QStringLiteral("create"), path, QStringLiteral("--sample"), QString::number(kRows)});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }

    // The rekey, with the new password on standard input; started the way
    // the case asks (another user, a limit on file sizes).
    Outcome Rekey(const QByteArray& input)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        if (fileSizeLimit) {
            // Past the limit a write fails, as on a full disk, instead of
            // ending the program.
            child.setChildProcessModifier([limit = static_cast<rlim_t>(*fileSizeLimit)] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit small{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &small);
            });
        }
        const QStringList arguments = {QStringLiteral("rekey"), path};
        if (user)
            user->Start(child, program, arguments, environment);
        else
            child.start(program, arguments);
        if (!child.waitForStarted(kChildTimeoutMs)) {
            ADD_FAILURE() << "the rekey did not start";
            return {};
        }
        return FinishChild(child, program, input);
    }

    // What the administrator reads for a refusal of this file.
    QString Refusal(const QString& cause) const
    {
        return QStringLiteral("quorlan-settings-db: %1 (%2)\n").arg(cause, QDir::toNativeSeparators(path));
    }

    QByteArray Bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // SQLCipher's answer to reading the file's schema with this password.
    int SchemaReadWith(const QString& password) const
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(SqliteFileName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const SqliteDatabase db(raw);
        const QByteArray key = password.toUtf8();
        if (rc == SQLITE_OK)
            rc = sqlite3_key(raw, key.constData(), static_cast<int>(key.size()));
        return rc == SQLITE_OK ? sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                               : rc;
    }

    // Whether the file opens with this password, is whole and holds every row.
    bool WholeWith(const QString& password) const
    {
        OtherProgram other(path, password);
        const SqliteStatement integrity = other.Prepare("PRAGMA integrity_check");
        const SqliteStatement count = other.Prepare("SELECT count(*) FROM Config");
        return integrity && count && sqlite3_step(integrity.get()) == SQLITE_ROW
               && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(integrity.get(), 0))) == "ok"
               && sqlite3_step(count.get()) == SQLITE_ROW && sqlite3_column_int64(count.get(), 0) == kRows;
    }

    // Exactly the file: no journal and nothing else left beside it.
    QStringList DataFolder() const { return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden); }

    using AdminToolTest::environment;
    using AdminToolTest::folder;
    using AdminToolTest::path;
    QString program = Tool();
    std::optional<OrdinaryUser> user; // the rekey runs as this user when set
    std::optional<qint64> fileSizeLimit;
    std::optional<OtherProgram> other;
    bool damaged = false; // then the file is not whole before the rekey either
};

TEST_F(SettingsAdminRekey, SucceedsOnlyOnceTheNewPasswordOpensTheFile)
{
    const Outcome rekey = Rekey(kNewPassword.toUtf8() + '\n');
    EXPECT_EQ(rekey.exitCode, 0);
    EXPECT_EQ(rekey.err, QString());
    EXPECT_TRUE(rekey.out.isEmpty());
    EXPECT_TRUE(WholeWith(kNewPassword));
    EXPECT_EQ(SchemaReadWith(kOldPassword), SQLITE_NOTADB);
    EXPECT_EQ(DataFolder(), QStringList{QStringLiteral("Vortaq.DLL")});
}

// What sqlite3_rekey meets without saying so; each is named, with status 1,
// and the file is left byte for byte on its password.
struct RefusalCase : NamedCase {
    void (*prepare)(SettingsAdminRekey&);
    const char* cause;
    // Run by another program, which holds the file while the rekey runs.
    // Taken after the file's bytes are read: closing any descriptor of a
    // file drops every lock this process holds on it.
    const char* held = nullptr;
};

const RefusalCase kRefusals[] = {
    {{"read_transaction_held_elsewhere"},
     [](SettingsAdminRekey&) {},
     "The settings file is in use by another program; try again once it has finished [database is locked]",
     "BEGIN; SELECT count(*) FROM Config"},
    {{"write_transaction_held_elsewhere"},
     [](SettingsAdminRekey&) {},
     "The settings file is in use by another program; try again once it has finished [database is locked]",
     "BEGIN IMMEDIATE"},
    // The file may be written, its folder may not: there is no place for
    // SQLCipher's journal. Root ignores the folder's mode, so the rekey runs as
    // an ordinary user, whose file it is.
    {{"read_only_folder"},
     [](SettingsAdminRekey& t) {
         const QString data = QFileInfo(t.path).path();
         if (OrdinaryUser::TestsRunAsRoot()) {
             // The tool where the user may run it, whatever the build folder's modes.
             ASSERT_EQ(::chmod(QFile::encodeName(t.folder.path()).constData(), 0755), 0);
             t.program = SharedFolder::PlaceProgram(SettingsAdminRekey::Tool(), t.folder.path());
             ASSERT_FALSE(t.program.isEmpty());
         }
         ASSERT_TRUE(t.user.emplace().Own(t.path));
         ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
     },
     "The settings file or its folder cannot be written; ask for write access to both [Permission denied]"},
    // No file may grow past the settings file's own size: the journal, which
    // holds every page and a header, cannot be written whole.
    {{"disk_full"},
     [](SettingsAdminRekey& t) { t.fileSizeLimit = QFileInfo(t.path).size(); },
     "The disk is full; free some space on it and try again [File too large]"},
    {{"damaged_page"},
     [](SettingsAdminRekey& t) {
         // Bytes in the middle of a page halfway through the file: a page of
         // the table's rows, which opening the file does not read.
         QFile file(t.path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         constexpr qint64 kPageSize = 1024;
         ASSERT_GT(file.size(), 100 * kPageSize);
         ASSERT_TRUE(file.seek(file.size() / kPageSize / 2 * kPageSize + kPageSize / 2));
         ASSERT_EQ(file.write(QByteArray(16, '\x5A')), 16);
         t.damaged = true;
     },
     "The settings file is damaged; restore it from its copy in a development folder (see QUORLAN_DEVELOPMENT_FOLDERS) "
     "or from a backup [database disk image is malformed]"},
    // The rows of the second half deleted, their pages are free: no check
    // reads those, but sqlite3_rekey does, and stops at a damaged one while
    // answering SQLITE_OK. Only the proof afterwards finds the file unchanged.
    {{"damaged_free_page"},
     [](SettingsAdminRekey& t) {
         ASSERT_TRUE(OtherProgram(t.path, kOldPassword).Run("DELETE FROM Config WHERE Id > 1500"));
         QFile file(t.path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         constexpr qint64 kPageSize = 1024;
         ASSERT_TRUE(file.seek(file.size() - 2 * kPageSize + kPageSize / 2));
         ASSERT_EQ(file.write(QByteArray(16, '\x5A')), 16);
         t.damaged = true;
     },
     "The settings file's password was not changed: SQLCipher stopped and left the file as it was, on the current "
     "password; try again, and if it fails again, a page that holds no rows is damaged or the disk is failing: restore "
     "the file from its copy in a development folder (see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup"},
};

class SettingsAdminRekeyRefusal : public SettingsAdminRekey, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingsAdminRekeyRefusal, SaysWhyAndLeavesTheFileOnItsPassword)
{
    GetParam().prepare(*this);
    if (HasFatalFailure())
        return;
    const QByteArray before = Bytes();
    if (GetParam().held) {
        other.emplace(path, kOldPassword);
        ASSERT_TRUE(other->Run(GetParam().held));
    }
    const Outcome rekey = Rekey(kNewPassword.toUtf8() + '\n');
    other.reset();
    ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755);

    EXPECT_EQ(rekey.exitCode, 1);
    EXPECT_EQ(rekey.err, Refusal(QString::fromUtf8(GetParam().cause)));
    EXPECT_FALSE(rekey.err.contains(kNewPassword));
    EXPECT_TRUE(Bytes() == before) << "the file changed";
    EXPECT_EQ(DataFolder(), QStringList{QStringLiteral("Vortaq.DLL")});
    EXPECT_EQ(SchemaReadWith(kOldPassword), SQLITE_OK);
    EXPECT_EQ(SchemaReadWith(kNewPassword), SQLITE_NOTADB);
    if (!damaged) {
        EXPECT_TRUE(WholeWith(kOldPassword));
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminRekeyRefusal, testing::ValuesIn(kRefusals), CaseName());

// A refused rekey and a done one alike leave the store's connection closed:
// after a failed sqlite3_rekey it would read with one key and write with
// the other.
TEST_F(SettingsAdminRekey, LeavesTheConnectionClosedWhateverTheOutcome)
{
    Connection connection;
    connection.Open(path, kOldPassword, kShortBusyTimeoutMs);
    {
        OtherProgram reader(path, kOldPassword);
        ASSERT_TRUE(reader.Run("BEGIN; SELECT count(*) FROM Config"));
        EXPECT_THROW(connection.Rekey(kOldPassword, kNewPassword), AppError);
        EXPECT_EQ(connection.State(), 0);
    }
    EXPECT_EQ(SchemaReadWith(kOldPassword), SQLITE_OK);
    connection.Open(path, kOldPassword, kShortBusyTimeoutMs);
    connection.Rekey(kOldPassword, kNewPassword);
    EXPECT_EQ(connection.State(), 0);
    EXPECT_TRUE(WholeWith(kNewPassword));
}

// Passwords that no deployment can carry in QUORLAN_DB_PASSWORD.
struct PasswordCase : NamedCase {
    QByteArray input;
    const char* says;
};

QByteArray Repeated(const QString& text, int times)
{
    return text.toUtf8().repeated(times);
}

const PasswordCase kUnusablePasswords[] = {
    {{"nul_byte"},
     QByteArray("before\0after\n", 13),
     "the new password holds a NUL byte, which no deployment setting can carry; nothing was changed"},
    {{"one_byte_too_long"},
     QByteArray(1025, 'x') + '\n',
     "the new password is longer than 1024 bytes; nothing was changed"},
    // Two bytes a letter: 513 of them are 1026 bytes.
    {{"persian_past_the_bound"},
     Repeated(QStringLiteral("\u0633"), 513) + '\n',
     "the new password is longer than 1024 bytes; nothing was changed"},
    // Linux refuses an environment string over 128 KiB outright.
    {{"a_megabyte_line"},
     QByteArray(1024 * 1024, 'm') + '\n',
     "the new password is longer than 1024 bytes; nothing was changed"},
    {{"the_current_password"},
     kOldPassword.toUtf8() + '\n',
     "the new password is the current one; nothing was changed"},
};

class SettingsAdminRekeyPassword : public SettingsAdminRekey, public testing::WithParamInterface<PasswordCase> {};

TEST_P(SettingsAdminRekeyPassword, IsRefusedAndNothingChanges)
{
    const QByteArray before = Bytes();
    const Outcome rekey = Rekey(GetParam().input);
    EXPECT_EQ(rekey.exitCode, 1);
    EXPECT_EQ(rekey.err, QStringLiteral("quorlan-settings-db: %1\n").arg(QString::fromUtf8(GetParam().says)));
    EXPECT_TRUE(Bytes() == before) << "the file changed";
    EXPECT_TRUE(WholeWith(kOldPassword));
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminRekeyPassword, testing::ValuesIn(kUnusablePasswords), CaseName());

TEST_F(SettingsAdminRekey, TakesAPasswordOfExactlyTheLongestLength)
{
    const QString longest = QStringLiteral("\u0633").repeated(512);
    ASSERT_EQ(longest.toUtf8().size(), 1024);
    const Outcome rekey = Rekey(longest.toUtf8() + "\r\n");
    EXPECT_EQ(rekey.exitCode, 0);
    EXPECT_EQ(rekey.err, QString());
    EXPECT_TRUE(WholeWith(longest));

    const Outcome help = RunChild(Tool(), {QStringLiteral("--help")}, environment);
    EXPECT_TRUE(help.out.contains(QStringLiteral("at most 1024 bytes, no NUL"))) << help.out.toStdString();
}

// The tool on a pseudo-terminal, as from an administrator's shell: a session
// leader of its own stands in for the shell, puts the tool in a process
// group in the terminal's foreground (so that ^C, ^\ and ^Z reach it, and a
// stop really stops it) and reports each change of the tool's state.
class OnTerminal {
public:
    OnTerminal(const QString& programPath, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        // Everything the children need is made before the fork: after it,
        // only calls that are safe in a copy of a threaded process.
        std::vector<std::string> argumentText{QFile::encodeName(programPath).toStdString()};
        for (const QString& argument : arguments)
            argumentText.push_back(argument.toStdString());
        std::vector<std::string> environmentText;
        for (const QString& entry : environment.toStringList())
            environmentText.push_back(entry.toStdString());
        std::vector<char*> argv;
        for (std::string& text : argumentText)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& text : environmentText)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        int go[2] = {-1, -1};
        int reports[2] = {-1, -1};
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0 || ::pipe2(go, O_CLOEXEC) != 0
            || ::pipe2(reports, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pseudo-terminal or pipe";
            return;
        }
        // Before the tool starts: once it runs it may have turned the echo off.
        before_ = LocalModes();
        leader_ = ::fork();
        if (leader_ == 0)
            Lead(argv.data(), envp.data(), go, reports[1]);
        ::close(go[0]);
        ::close(go[1]);
        ::close(reports[1]);
        reports_ = reports[0];
        if (leader_ < 0 || !Next(&tool_, sizeof tool_))
            ADD_FAILURE() << "the tool never started on the terminal";
    }

    ~OnTerminal()
    {
        if (tool_ > 0 && !ended_)
            ::kill(tool_, SIGKILL);
        if (leader_ > 0)
            ::waitpid(leader_, nullptr, 0);
        for (const int fd : {master_, slave_, reports_})
            if (fd >= 0)
                ::close(fd);
    }

    pid_t Tool() const { return tool_; }

    // The terminal's local modes as this test made the terminal, before the tool started.
    tcflag_t ModesBeforeTheTool() const { return before_; }

    // The terminal's local modes, ECHO among them.
    tcflag_t LocalModes() const
    {
        termios state{};
        ::tcgetattr(slave_, &state);
        return state.c_lflag;
    }

    void Type(const QByteArray& keys) { EXPECT_EQ(::write(master_, keys.constData(), keys.size()), keys.size()); }

    // Waits until the tool has written text to the terminal.
    bool WaitFor(const QByteArray& text)
    {
        const QDeadlineTimer deadline(kChildTimeoutMs);
        while (!output_.contains(text)) {
            if (deadline.hasExpired())
                return false;
            Drain(100);
        }
        return true;
    }

    // Waits until the terminal's modes pass the test.
    template <typename Test>
    bool WaitForModes(Test test)
    {
        const QDeadlineTimer deadline(kChildTimeoutMs);
        while (!test(LocalModes())) {
            if (deadline.hasExpired())
                return false;
            Drain(20);
        }
        return true;
    }

    // The tool's next change of state, as waitpid tells it; nothing when none
    // came in time.
    std::optional<int> NextState()
    {
        int status = 0;
        if (!Next(&status, sizeof status))
            return std::nullopt;
        ended_ = WIFEXITED(status) || WIFSIGNALED(status);
        return status;
    }

    const QByteArray& Output() const { return output_; }

private:
    // The stand-in shell, in the forked child: never returns.
    [[noreturn]] void Lead(char* const* argv, char* const* envp, const int go[2], int reports)
    {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        // Nothing of this process's handlers (Qt's for its children among
        // them) may interrupt the stand-in's wait or reach the tool.
        for (const int signal :
             {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGTTOU, SIGTTIN, SIGCHLD, SIGPIPE})
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const pid_t tool = ::fork();
        if (tool == 0) {
            ::setpgid(0, 0);
            char ready = 0;
            // In the foreground before it touches the terminal.
            if (::read(go[0], &ready, 1) != 1)
                ::_exit(126);
            ::dup2(slave_, STDIN_FILENO);
            ::dup2(slave_, STDOUT_FILENO);
            ::dup2(slave_, STDERR_FILENO);
            ::close(slave_);
            ::close(master_);
            ::execve(argv[0], argv, envp);
            ::_exit(127);
        }
        ::setpgid(tool, tool);
        ::tcsetpgrp(slave_, tool);
        if (::write(go[1], "g", 1) != 1 || ::write(reports, &tool, sizeof tool) != sizeof tool)
            ::_exit(1);
        for (;;) {
            int status = 0;
            pid_t changed = -1;
            do
                changed = ::waitpid(tool, &status, WUNTRACED | WCONTINUED);
            while (changed < 0 && errno == EINTR);
            if (changed != tool)
                ::_exit(1);
            if (::write(reports, &status, sizeof status) != sizeof status)
                ::_exit(1);
            if (WIFEXITED(status) || WIFSIGNALED(status))
                ::_exit(0);
        }
    }

    // Reads what the tool writes to the terminal, for up to timeoutMs.
    void Drain(int timeoutMs)
    {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) == 1 && (ready.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0)
                output_.append(buffer, got);
        }
    }

    // One report from the stand-in shell, the terminal drained meanwhile.
    bool Next(void* into, size_t size)
    {
        const QDeadlineTimer deadline(kChildTimeoutMs);
        for (;;) {
            pollfd ready{reports_, POLLIN, 0};
            if (::poll(&ready, 1, 0) == 1)
                return ::read(reports_, into, size) == static_cast<ssize_t>(size);
            if (deadline.hasExpired())
                return false;
            Drain(20);
        }
    }

    int master_ = -1;
    int slave_ = -1;
    int reports_ = -1;
    pid_t leader_ = -1;
    pid_t tool_ = -1;
    tcflag_t before_ = 0;
    bool ended_ = false;
    QByteArray output_;
};

constexpr char kFirstPrompt[] = "New password of the settings file: ";
constexpr char kSecondPrompt[] = "The same password again: ";

// How the prompt is left: a key of the terminal, or a signal from elsewhere.
struct SignalCase : NamedCase {
    int signal;
    char key; // 0: sent with kill
};

const SignalCase kSignals[] = {
    {{"interrupt_key"}, SIGINT, '\x03'}, // ^C
    {{"quit_key"}, SIGQUIT, '\x1c'}, // ^backslash
    {{"terminated"}, SIGTERM, 0},
    {{"hung_up"}, SIGHUP, 0},
};

class SettingsAdminRekeyTerminal : public SettingsAdminRekey, public testing::WithParamInterface<SignalCase> {};

TEST_P(SettingsAdminRekeyTerminal, ASignalAtTheHiddenPromptGivesTheEchoBack)
{
    const QByteArray before = Bytes();
    OnTerminal terminal(Tool(), {QStringLiteral("rekey"), path}, environment);
    ASSERT_GT(terminal.Tool(), 0);
    const tcflag_t shown = terminal.ModesBeforeTheTool();
    ASSERT_TRUE(shown & ECHO);
    ASSERT_TRUE(terminal.WaitFor(kFirstPrompt)) << "the prompt never came: " << terminal.Output().toStdString();
    EXPECT_FALSE(terminal.LocalModes() & ECHO) << "the typing is shown at the prompt";

    // Keys reach the tool in the order typed: the half-typed password is
    // read with the echo off before the key's signal is sent.
    if (GetParam().key)
        terminal.Type("half-typed" + QByteArray(1, GetParam().key));
    else
        ::kill(terminal.Tool(), GetParam().signal);
    const auto state = terminal.NextState();
    ASSERT_TRUE(state.has_value()) << "the tool never ended";
    ASSERT_TRUE(WIFSIGNALED(*state)) << "status " << *state;
    EXPECT_EQ(WTERMSIG(*state), GetParam().signal);
    EXPECT_EQ(terminal.LocalModes(), shown) << "the terminal was left as the prompt had it";
    EXPECT_FALSE(terminal.Output().contains("half-typed"));
    EXPECT_TRUE(Bytes() == before) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(Tools, SettingsAdminRekeyTerminal, testing::ValuesIn(kSignals), CaseName());

// ^Z at the prompt: the terminal is given back while the tool is stopped,
// the typing is hidden again when it goes on, and the rekey then finishes.
TEST_F(SettingsAdminRekey, AStopAtTheHiddenPromptShowsTheTypingOnlyWhileStopped)
{
    OnTerminal terminal(Tool(), {QStringLiteral("rekey"), path}, environment);
    ASSERT_GT(terminal.Tool(), 0);
    const tcflag_t shown = terminal.ModesBeforeTheTool();
    ASSERT_TRUE(shown & ECHO);
    ASSERT_TRUE(terminal.WaitFor(kFirstPrompt)) << "the prompt never came: " << terminal.Output().toStdString();
    terminal.Type("\x1a"); // ^Z
    auto state = terminal.NextState();
    ASSERT_TRUE(state.has_value()) << "the tool never stopped";
    ASSERT_TRUE(WIFSTOPPED(*state)) << "status " << *state;
    EXPECT_EQ(WSTOPSIG(*state), SIGTSTP);
    EXPECT_EQ(terminal.LocalModes(), shown) << "the stopped tool left the typing hidden";

    ::kill(terminal.Tool(), SIGCONT);
    state = terminal.NextState();
    ASSERT_TRUE(state.has_value() && WIFCONTINUED(*state)) << "the tool never went on";
    ASSERT_TRUE(terminal.WaitForModes([](tcflag_t modes) { return !(modes & ECHO); }))
        << "the typing was never hidden again";
    terminal.Type(kNewPassword.toUtf8() + '\r');
    ASSERT_TRUE(terminal.WaitFor(kSecondPrompt)) << "the second prompt never came";
    terminal.Type(kNewPassword.toUtf8() + '\r');
    state = terminal.NextState();
    ASSERT_TRUE(state.has_value()) << "the tool never ended";
    ASSERT_TRUE(WIFEXITED(*state)) << "status " << *state;
    EXPECT_EQ(WEXITSTATUS(*state), 0); // the output is not printed: it might show the password
    EXPECT_EQ(terminal.LocalModes(), shown);
    EXPECT_FALSE(terminal.Output().contains(kNewPassword.toUtf8())) << "the password was shown";
    EXPECT_TRUE(WholeWith(kNewPassword));
    EXPECT_EQ(SchemaReadWith(kOldPassword), SQLITE_NOTADB);
}

} // namespace
} // namespace quorlan::test_support
