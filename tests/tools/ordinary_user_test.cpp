// What a user without privileges meets: the built programs on a settings
// file laid out as the package lays it out, run as an ordinary user
// whoever runs the tests, and the programs started without a display.

#include "support/child_process.h"
#include "qt_print.h"
#include "quorlan/version.h"
#include "store/connection.h"
#include "settings_db/sample_rows.h"
#include "store/settings_file.h"
#include "support/named_case.h"
#include "support/ordinary_user.h"
#include "support/other_program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <ostream>
#include <unistd.h>
#include <vector>

namespace quorlan::test_support {
namespace {

// Test values only; assertions compare them as booleans so that a failure
// never prints one.
const QString kDatabasePassword = QStringLiteral("ordinary-user-Db-4Jw");
constexpr quint8 kPasswordKey = 0x3A;
constexpr qint64 kRows = 2;

QString Built(const char* name)
{
    return QStringLiteral(QUORLAN_BIN_DIR "/") + QLatin1String(name);
}

bool Begins(const QString& output, const char* expected)
{
    return *expected ? output.startsWith(QLatin1String(expected)) : output.isEmpty();
}

struct Group {
    gid_t id = 0;
    QString name;
};

// The group the settings folder is given to. Root takes a group that every
// Debian system has and that the test's user is not in; an ordinary user
// can give a folder only to a group of its own.
Group SettingsGroup()
{
    if (!OrdinaryUser::TestsRunAsRoot()) {
        const group* own = getgrgid(getegid());
        return {getegid(), own ? QString::fromLocal8Bit(own->gr_name) : QString::number(getegid())};
    }
    const group* users = getgrnam("users");
    return users ? Group{users->gr_gid, QStringLiteral("users")} : Group{};
}

enum class Scene {
    ReadOnlyFile, // the user's file, mode 0400
    UnreadableFile, // the user's file, mode 0200
    UnenterableFolder, // the user's settings folder, mode 0600
    OutsideTheGroup, // an administrator's folder and file, the group's (2770, 0660), the user not in it
    MemberOfTheGroup, // the same, the user in the group
};

enum class Command { List, ListJson, Export, Check, SetDefault, Rekey, HarnwickList, HarnwickCheckPassword, Window };

// The package's layout in a folder every user reaches: the programs
// together, their Data a link to the settings folder, which holds
// Vortaq.DLL with two sample rows, row 1 the default.
class OrdinaryUserTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run_.isValid());
        for (const char* folder : {"programs", "settings", "home"})
            ASSERT_TRUE(QDir(run_.path()).mkpath(QLatin1String(folder)));
        for (const char* program : {"quorlan-settings", "quorlan-settings-db", "Harnwick.exe"})
            ASSERT_FALSE(SharedFolder::PlaceProgram(Built(program), Programs()).isEmpty())
                << "cannot place " << program;
        ASSERT_TRUE(QFile::link(SettingsFolder(), Programs() + QStringLiteral("/Data")));
        ASSERT_TRUE(user_.Own(Home()));

        ASSERT_NO_THROW(CreateSettingsDatabase(SettingsFile(), kDatabasePassword));
        Connection connection;
        ASSERT_NO_THROW(connection.Open(SettingsFile(), kDatabasePassword, DeploymentSettings::kDefaultBusyTimeoutMs));
        ASSERT_NO_THROW(InsertSampleRows(connection, kRows, kPasswordKey));
        connection.Close();

        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), kDatabasePassword);
        environment_.insert(QStringLiteral("QUORLAN_PASSWORD_KEY"), QString::number(kPasswordKey));
        environment_.remove(QStringLiteral("QUORLAN_PASSWORD_PLACEHOLDER"));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QString Programs() const { return run_.filePath(QStringLiteral("programs")); }
    QString SettingsFolder() const { return run_.filePath(QStringLiteral("settings")); }
    QString Home() const { return run_.filePath(QStringLiteral("home")); }
    // As the programs name it: through the program folder's Data.
    QString SettingsFile() const { return SettingsFilePath(Programs()); }

    // Sets the scene up as an administrator would.
    void Prepare(Scene scene)
    {
        const QString file = SettingsFolder() + QStringLiteral("/Vortaq.DLL");
        switch (scene) {
        case Scene::ReadOnlyFile: GiveToUser(QFileDevice::ReadOwner, kOwnerAlone); return;
        case Scene::UnreadableFile: GiveToUser(QFileDevice::WriteOwner, kOwnerAlone); return;
        case Scene::UnenterableFolder:
            GiveToUser(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        case Scene::OutsideTheGroup:
        case Scene::MemberOfTheGroup:
            group_ = SettingsGroup();
            ASSERT_FALSE(group_.name.isEmpty()) << "no group 'users' to give the settings folder to";
            // As the package's postinst and the steps of docs/administration.md make them.
            for (const QString& path : {SettingsFolder(), file})
                ASSERT_EQ(chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), group_.id), 0)
                    << path.toStdString();
            ASSERT_EQ(chmod(QFile::encodeName(SettingsFolder()).constData(), 02770), 0);
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0660), 0);
            if (scene == Scene::MemberOfTheGroup)
                groups_ = {group_.id};
            return;
        }
    }

    Outcome Run(Command command, const QByteArray& input = {})
    {
        const QString tool = Programs() + QStringLiteral("/quorlan-settings-db");
        const QString harnwick = Programs() + QStringLiteral("/Harnwick.exe");
        const QString file = SettingsFile();
        switch (command) {
        case Command::List: return runAs_->Run(tool, {QStringLiteral("list"), file}, environment_, input, groups_);
        case Command::ListJson:
            return runAs_->Run(tool, {QStringLiteral("list"), file, QStringLiteral("--format"), QStringLiteral("json")},
                               environment_, input, groups_);
        case Command::Export:
            return runAs_->Run(tool, {QStringLiteral("export"), file, ExportFile()}, environment_, input, groups_);
        case Command::Check: return runAs_->Run(tool, {QStringLiteral("check"), file}, environment_, input, groups_);
        case Command::SetDefault:
            return runAs_->Run(tool, {QStringLiteral("set-default"), file, QStringLiteral("2")}, environment_, input,
                               groups_);
        case Command::Rekey: return runAs_->Run(tool, {QStringLiteral("rekey"), file}, environment_, input, groups_);
        case Command::HarnwickList:
            return runAs_->Run(harnwick, {QStringLiteral("--list")}, environment_, input, groups_);
        case Command::HarnwickCheckPassword:
            return runAs_->Run(harnwick, {QStringLiteral("--check-password"), QStringLiteral("2")}, environment_, input,
                               groups_);
        case Command::Window: return WindowReport();
        }
        return {};
    }

    QString ExportFile() const { return Home() + QStringLiteral("/rows.json"); }

    // The window's start-up report waits for a click in its box; the line
    // it writes to standard error first is what the test reads, and then the
    // window is ended. Its status is left as -1.
    Outcome WindowReport()
    {
        QProcess window;
        window.setReadChannel(QProcess::StandardError);
        runAs_->Start(window, Programs() + QStringLiteral("/quorlan-settings"), {}, environment_);
        Outcome report;
        QByteArray err;
        const QDeadlineTimer deadline(kChildTimeoutMs);
        while (!err.contains("Run-time error") || !err.endsWith('\n')) {
            if (deadline.hasExpired() || !window.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                break;
            err += window.readAllStandardError();
        }
        window.kill();
        window.waitForFinished(kChildTimeoutMs);
        err += window.readAllStandardError();
        for (const QString& line : QString::fromUtf8(err).split(u'\n')) {
            if (line.startsWith(QLatin1String("quorlan-settings: Run-time error")))
                report.err = line + u'\n';
        }
        if (report.err.isEmpty())
            ADD_FAILURE() << "the window's start-up report never came on standard error; it wrote:\n"
                          << err.toStdString();
        return report;
    }

    QByteArray FileBytes() const
    {
        QFile file(SettingsFolder() + QStringLiteral("/Vortaq.DLL"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<qint64> DefaultRow() const
    {
        OtherProgram other(SettingsFolder() + QStringLiteral("/Vortaq.DLL"), kDatabasePassword);
        const SqliteStatement statement = other.Prepare("SELECT Id FROM Config WHERE DefaultDb <> 0");
        if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
            return std::nullopt;
        return sqlite3_column_int64(statement.get(), 0);
    }

    static constexpr auto kOwnerAlone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

    void GiveToUser(QFileDevice::Permissions file, QFileDevice::Permissions folder)
    {
        const QString path = SettingsFolder() + QStringLiteral("/Vortaq.DLL");
        ASSERT_TRUE(user_.Own(SettingsFolder()));
        ASSERT_TRUE(user_.Own(path));
        ASSERT_TRUE(QFile::setPermissions(path, file));
        ASSERT_TRUE(QFile::setPermissions(SettingsFolder(), folder));
    }

    SharedFolder run_;
    const OrdinaryUser user_;
    const OrdinaryUser* runAs_ = &user_; // who runs the programs
    QProcessEnvironment environment_;
    Group group_;
    std::vector<gid_t> groups_; // the user's supplementary groups
};

// ---- Refused: one line that says why and what to do, the file as it was.

struct Refusal : NamedCase {
    Scene scene;
    Command command;
    // The settings folder's full path for %1, the group for %2; the file's
    // path follows in brackets.
    const char* says;
    // Run as this account instead, where the user is named.
    const char* account = nullptr;
};

constexpr const char* kReadOnly =
    "The settings file is read-only; to change it, ask for write access to the file and its folder";
constexpr const char* kUnreadable = "Permission denied: this user may not read the settings file; ask an administrator "
                                    "for read access to it (and write access, to change it)";
constexpr const char* kUnenterable =
    "Permission denied: this user may not enter the settings file's folder %1; ask an administrator for access to it";
// The test's user has no account, so the command names no user.
constexpr const char* kOutsideTheGroup =
    "Permission denied: the settings file's folder %1 belongs to the group %2, and this user is not a member of it; an "
    "administrator adds a user to the group with: adduser USER %2 (or: usermod -aG %2 USER), which takes effect at the "
    "user's next login";
constexpr const char* kOutsideTheGroupNamed =
    "Permission denied: the settings file's folder %1 belongs to the group %2, and this user (nobody) is not a member of "
    "it; an administrator adds a user to the group with: adduser nobody %2 (or: usermod -aG %2 nobody), which takes "
    "effect at the user's next login";

const Refusal kRefusals[] = {
    {{"read_only_file_set_default"}, Scene::ReadOnlyFile, Command::SetDefault, kReadOnly},
    {{"read_only_file_rekey"}, Scene::ReadOnlyFile, Command::Rekey, kReadOnly},
    {{"read_only_file_window"}, Scene::ReadOnlyFile, Command::Window, kReadOnly},
    {{"unreadable_file_list"}, Scene::UnreadableFile, Command::List, kUnreadable},
    {{"unreadable_file_harnwick"}, Scene::UnreadableFile, Command::HarnwickList, kUnreadable},
    {{"unreadable_file_window"}, Scene::UnreadableFile, Command::Window, kUnreadable},
    {{"unenterable_folder_list"}, Scene::UnenterableFolder, Command::List, kUnenterable},
    {{"unenterable_folder_check"}, Scene::UnenterableFolder, Command::Check, kUnenterable},
    {{"unenterable_folder_harnwick"}, Scene::UnenterableFolder, Command::HarnwickList, kUnenterable},
    {{"unenterable_folder_window"}, Scene::UnenterableFolder, Command::Window, kUnenterable},
    {{"outside_the_group_list"}, Scene::OutsideTheGroup, Command::List, kOutsideTheGroup},
    {{"outside_the_group_set_default"}, Scene::OutsideTheGroup, Command::SetDefault, kOutsideTheGroup},
    {{"outside_the_group_harnwick"}, Scene::OutsideTheGroup, Command::HarnwickList, kOutsideTheGroup},
    {{"outside_the_group_window"}, Scene::OutsideTheGroup, Command::Window, kOutsideTheGroup},
    {{"outside_the_group_an_account_list"}, Scene::OutsideTheGroup, Command::List, kOutsideTheGroupNamed, "nobody"},
};

class OrdinaryUserRefused : public OrdinaryUserTest, public testing::WithParamInterface<Refusal> {};

TEST_P(OrdinaryUserRefused, SaysWhyOnOneLineAndChangesNothing)
{
    const Refusal& c = GetParam();
    if (c.scene == Scene::OutsideTheGroup && !OrdinaryUser::TestsRunAsRoot())
        GTEST_SKIP() << "giving the settings folder to a group this user is not in needs root";
    std::optional<OrdinaryUser> account;
    if (c.account) {
        ASSERT_NE(getpwnam(c.account), nullptr) << "no account " << c.account;
        runAs_ = &account.emplace(c.account);
    }
    Prepare(c.scene);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray before = FileBytes();

    // Were the file opened, rekey would read a new password.
    const Outcome outcome = Run(c.command, QByteArrayLiteral("ordinary-user-New-7Tq\n"));

    const QString says = QString::fromUtf8(c.says)
                             .replace(QStringLiteral("%1"), QFileInfo(SettingsFolder()).canonicalFilePath())
                             .replace(QStringLiteral("%2"), group_.name);
    const QString described = QStringLiteral("%1 (%2)\n").arg(says, SettingsFile());
    switch (c.command) {
    case Command::Window:
        EXPECT_EQ(outcome.err, QStringLiteral("quorlan-settings: Run-time error '-2147467259': ") + described);
        break;
    case Command::HarnwickList:
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, QStringLiteral("Harnwick: ") + described);
        break;
    default:
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, QStringLiteral("quorlan-settings-db: ") + described);
    }
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_FALSE(outcome.err.contains(kDatabasePassword));
    EXPECT_TRUE(FileBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(Users, OrdinaryUserRefused, testing::ValuesIn(kRefusals), CaseName());

// The advice a missing file gets would not help: making the file in a
// folder of the group is refused as well.
TEST_F(OrdinaryUserTest, OutsideTheGroupCannotMakeTheFileEither)
{
    if (!OrdinaryUser::TestsRunAsRoot())
        GTEST_SKIP() << "giving the settings folder to a group this user is not in needs root";
    Prepare(Scene::OutsideTheGroup);
    ASSERT_FALSE(HasFatalFailure());
    const QString other = SettingsFolder() + QStringLiteral("/Other.DLL");

    const Outcome created =
        user_.Run(Programs() + QStringLiteral("/quorlan-settings-db"), {QStringLiteral("create"), other}, environment_);

    EXPECT_EQ(created.exitCode, 1);
    EXPECT_TRUE(created.err.contains(QLatin1String("Permission denied"))) << created.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(other));
}

// ---- Read: what writes nothing works on a file the user may only read,
// and a member of the settings group reads as well.

struct Reading : NamedCase {
    Scene scene;
    Command command;
    const char* shows; // what standard output begins with; "" for nothing
};

const Reading kReadings[] = {
    {{"read_only_file_list"}, Scene::ReadOnlyFile, Command::List, "1\t"},
    {{"read_only_file_list_json"}, Scene::ReadOnlyFile, Command::ListJson, "[\n{\"Company_name\":"},
    {{"read_only_file_export"}, Scene::ReadOnlyFile, Command::Export, ""},
    {{"read_only_file_check"}, Scene::ReadOnlyFile, Command::Check, "ok\n"},
    {{"read_only_file_harnwick_list"}, Scene::ReadOnlyFile, Command::HarnwickList, "1\t"},
    {{"read_only_file_harnwick_check_password"}, Scene::ReadOnlyFile, Command::HarnwickCheckPassword, ""},
    {{"member_list"}, Scene::MemberOfTheGroup, Command::List, "1\t"},
    {{"member_harnwick_list"}, Scene::MemberOfTheGroup, Command::HarnwickList, "1\t"},
};

class OrdinaryUserReads : public OrdinaryUserTest, public testing::WithParamInterface<Reading> {};

TEST_P(OrdinaryUserReads, WorksAndChangesNothing)
{
    const Reading& c = GetParam();
    Prepare(c.scene);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray before = FileBytes();

    const Outcome outcome = Run(c.command, MakeSampleRow(1).Password.toUtf8() + '\n');

    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
    EXPECT_TRUE(Begins(outcome.out, c.shows)) << outcome.out.toStdString();
    if (c.command == Command::List || c.command == Command::HarnwickList) {
        EXPECT_EQ(outcome.out.count(u'\n'), kRows) << outcome.out.toStdString();
    }
    if (c.command == Command::Export) {
        EXPECT_TRUE(QFile(ExportFile()).size() > 0);
    }
    EXPECT_TRUE(FileBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(Users, OrdinaryUserReads, testing::ValuesIn(kReadings), CaseName());

TEST_F(OrdinaryUserTest, MemberOfTheGroupSavesAndTheMainProgramSeesIt)
{
    Prepare(Scene::MemberOfTheGroup);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(DefaultRow(), 1);

    const Outcome saved = Run(Command::SetDefault);
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(DefaultRow(), 2);

    const Outcome listed = Run(Command::HarnwickList);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kRows) << listed.out.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("\t0"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("\t1"))) << lines[1].toStdString();
    // The file keeps the group's permissions after the save.
    const QFileInfo file(SettingsFolder() + QStringLiteral("/Vortaq.DLL"));
    EXPECT_EQ(file.groupId(), group_.id);
}

// ---- No display: a session without a desktop (a terminal over ssh, a
// service) gets answers and a reason instead of Qt's abort.

struct WithoutDisplay : NamedCase {
    const char* program;
    std::vector<const char*> arguments;
    int status;
    const char* out; // what standard output begins with; "" for nothing
    const char* err; // standard error, whole; {display} stands for DISPLAY
    // DISPLAY names a display that does not answer (stale, or an ssh
    // session whose forwarding died) rather than none.
    bool staleDisplay = false;
};

// A display number that no X server here answers: no socket and no lock
// file for it (the tests' own servers take the low numbers).
QString UnansweredDisplay()
{
    for (int number = 87;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

const WithoutDisplay kWithoutDisplay[] = {
    {{"window_help"}, "quorlan-settings", {"--help"}, 0, "Usage: ", ""},
    {{"window_version"}, "quorlan-settings", {"--version"}, 0, "quorlan-settings " QUORLAN_VERSION "\n", ""},
    {{"window_wrong_option"},
     "quorlan-settings",
     {"--bogus"},
     2,
     "",
     "quorlan-settings: Unknown option 'bogus'.\nTry 'quorlan-settings --help'.\n"},
    {{"window_wrong_argument"},
     "quorlan-settings",
     {"extra"},
     2,
     "",
     "quorlan-settings: unexpected argument 'extra'\nTry 'quorlan-settings --help'.\n"},
    {{"window_start"},
     "quorlan-settings",
     {},
     1,
     "",
     "quorlan-settings: the window needs a desktop session (a display), and there is none (DISPLAY and "
     "WAYLAND_DISPLAY are not set); quorlan-settings-db lists and changes the settings file without one\n"},
    {{"harnwick_window_start"},
     "Harnwick.exe",
     {},
     1,
     "",
     "Harnwick.exe: the window needs a desktop session (a display), and there is none (DISPLAY and "
     "WAYLAND_DISPLAY are not set); --list prints the rows without one\n"},
    {{"harnwick_wrong_option"},
     "Harnwick.exe",
     {"--bogus"},
     2,
     "",
     "Harnwick.exe: Unknown option 'bogus'.\nTry 'Harnwick.exe --help'.\n"},
    // The argument after --check-password is its ID whatever it looks like:
    // "--list" there is no listing but a wrong Id.
    {{"harnwick_option_name_as_the_id"},
     "Harnwick.exe",
     {"--check-password", "--list"},
     2,
     "",
     "Harnwick.exe: --check-password takes a row's Id, not '--list'\nTry 'Harnwick.exe --help'.\n"},
    {{"window_start_on_a_display_that_does_not_answer"},
     "quorlan-settings",
     {},
     1,
     "",
     "quorlan-settings: the window needs a desktop session (a display), and the display {display} (DISPLAY) does not "
     "answer; quorlan-settings-db lists and changes the settings file without one\n",
     true},
    {{"harnwick_window_start_on_a_display_that_does_not_answer"},
     "Harnwick.exe",
     {},
     1,
     "",
     "Harnwick.exe: the window needs a desktop session (a display), and the display {display} (DISPLAY) does not "
     "answer; --list prints the rows without one\n",
     true},
    {{"window_help_on_a_display_that_does_not_answer"}, "quorlan-settings", {"--help"}, 0, "Usage: ", "", true},
};

class ProgramWithoutDisplay : public testing::TestWithParam<WithoutDisplay> {};

TEST_P(ProgramWithoutDisplay, AnswersOrSaysItNeedsOne)
{
    const WithoutDisplay& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    const QString display = c.staleDisplay ? UnansweredDisplay() : QString();
    if (c.staleDisplay)
        environment.insert(QStringLiteral("DISPLAY"), display);
    QStringList arguments;
    for (const char* argument : c.arguments)
        arguments << QLatin1String(argument);

    const Outcome outcome = RunChild(Built(c.program), arguments, environment);

    EXPECT_EQ(outcome.exitCode, c.status) << outcome.err.toStdString();
    EXPECT_TRUE(Begins(outcome.out, c.out)) << outcome.out.toStdString();
    EXPECT_EQ(outcome.err, QString::fromUtf8(c.err).replace(QStringLiteral("{display}"), display));
}

INSTANTIATE_TEST_SUITE_P(Users, ProgramWithoutDisplay, testing::ValuesIn(kWithoutDisplay), CaseName());

} // namespace
} // namespace quorlan::test_support
