/*
 * Opens settings files that are missing, damaged, locked, wrongly keyed or closed to the user, and
 * checks that each raises an error that names the path but holds no password. A case's prepare
 * function builds the scene in a temporary folder, ExpectRefused opens it and runs a query, and
 * snapshots taken before and after must be equal. Cases that depend on file permissions run in a
 * child process as an ordinary user when the tests run as root. The remaining tests cover
 * reopening after a failure, encryption on disk, and the refusal to create a settings file over an
 * existing one.
 */
#include "support/store_fixture.h"
#include "support/named_case.h"
#include "support/ordinary_user.h"

#include <QDirIterator>

#include <map>

namespace quorlan::test_support {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// Passed to Open as its busy timeout, so the locked cases need not wait out the default.
constexpr int kShortBusyTimeoutMs = 200;

QString WrongPassword()
{
    return QStringLiteral("Wr0ng-\u0631\u0645\u0632-pass");
}

// Every file and folder under a folder, with each file's bytes.
using Snapshot = std::map<QString, QByteArray>;

Snapshot Take(const QString& folder)
{
    // Keys are the paths as the iterator gives them, so two snapshots compare only when taken of
    // the same folder.
    Snapshot snapshot;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir()) {
            // A folder has no bytes, but its entry makes one that was created or removed show up
            // as a difference.
            snapshot[path] = QByteArrayLiteral("<folder>");
            continue;
        }
        QFile file(path);
        // A file the test's user may not read gets a fixed marker, so for it only its presence is
        // compared.
        snapshot[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
    }
    return snapshot;
}

std::string Differences(const Snapshot& before, const Snapshot& after)
{
    // Gives paths and never contents, one per line: a file in both snapshots with other bytes
    // yields "changed" and its path. Equal snapshots give an empty string.
    std::string names;
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            names += "removed " + path.toStdString() + "\n";
        else if (found->second != bytes)
            names += "changed " + path.toStdString() + "\n";
    }
    for (const auto& entry : after) {
        if (!before.contains(entry.first))
            names += "added " + entry.first.toStdString() + "\n";
    }
    return names;
}

struct Scene {
    QString folder; // the program folder
    QString path; // what Open is given
    QString password; // what Open is given
    // Not owned. It may stay null except for MakeUsersSettingsFile, which dereferences it.
    const test_support::OrdinaryUser* user = nullptr; // who opens it, where the case says so
};

void MakeDataFolder(Scene& scene)
{
    ASSERT_TRUE(QDir(scene.folder).mkpath(QStringLiteral("Data")));
}

void MakeSettingsFile(Scene& scene)
{
    MakeDataFolder(scene);
    ASSERT_NO_THROW(CreateSettingsDatabase(scene.path, DatabasePassword()));
    RawDatabase raw(scene.path, DatabasePassword());
    ASSERT_TRUE(raw.ok());
    // AFailedOpenLeavesItClosedAndReusable expects a row count of 1 once this row is in.
    raw.Insert(1, {{"Company_name", Variant(QStringLiteral("stock"))}});
}

// A settings file that the case's user then gets, with these permissions,
// in a Data folder of the user's with these.
void MakeUsersSettingsFile(Scene& scene, QFileDevice::Permissions file, QFileDevice::Permissions folder)
{
    MakeSettingsFile(scene);
    const QString data = QFileInfo(scene.path).absolutePath();
    // Ownership and the file's mode come before the folder's mode. Once Data loses its execute
    // permission, an ordinary user can no longer reach the file inside it to change anything.
    ASSERT_TRUE(scene.user->Own(data));
    ASSERT_TRUE(scene.user->Own(scene.path));
    ASSERT_TRUE(QFile::setPermissions(scene.path, file));
    ASSERT_TRUE(QFile::setPermissions(data, folder));
}

constexpr auto kEveryoneReads = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Mode 0700: the owner can enter the folder and write in it, so what stops the user in the cases
// using it is the file's own mode.
constexpr auto kOwnerAlone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// When another connection takes its exclusive lock: before Open, or between Open and the first
// query.
enum class Lock { None, BeforeOpen, AfterOpen };

struct ErrorCase : NamedCase {
    // A plain function pointer, so the lambdas in the table may not capture. The scene is passed
    // by reference because a case may change it, as wrong_password does.
    void (*prepare)(Scene&);
    Lock lock = Lock::None;
    // Opened by an ordinary user, whoever runs the tests; the description
    // then begins with says, the folder (Data's full path) put for %1.
    const char* says = nullptr;
};

// Rows that give only a name and a prepare function take no lock and have no wording checked.
const ErrorCase kCases[] = {
    {{"missing_file"}, MakeDataFolder},
    {{"missing_data_folder"}, [](Scene&) {}},
    {{"path_is_a_folder"}, [](Scene& s) { ASSERT_TRUE(QDir().mkpath(s.path)); }},
    {{"wrong_password"},
     [](Scene& s) {
         MakeSettingsFile(s);
         // Set after the file was created with the right password, so only the opening uses the
         // wrong one.
         s.password = WrongPassword();
     }},
    {{"unencrypted_file"},
     [](Scene& s) {
         MakeDataFolder(s);
         RawDatabase plain(s.path, QString(), true);
         ASSERT_TRUE(plain.ok());
         plain.Run("CREATE TABLE Config (Id INTEGER PRIMARY KEY AUTOINCREMENT, Company_name TEXT);"
                   "INSERT INTO Config (Company_name) VALUES ('plain');");
     }},
    {{"empty_file"},
     [](Scene& s) {
         MakeDataFolder(s);
         QFile file(s.path);
         // Opening for writing is enough to create the file, with zero bytes.
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     }},
    {{"no_config_table"},
     [](Scene& s) {
         MakeDataFolder(s);
         RawDatabase keyed(s.path, DatabasePassword(), true);
         ASSERT_TRUE(keyed.ok());
         keyed.Run("CREATE TABLE Other (x INTEGER); INSERT INTO Other VALUES (1);");
     }},
    {{"locked_before_open"}, MakeSettingsFile, Lock::BeforeOpen},
    {{"locked_after_open"}, MakeSettingsFile, Lock::AfterOpen},
    {{"read_only_file"},
     [](Scene& s) { MakeUsersSettingsFile(s, kEveryoneReads, kOwnerAlone); },
     Lock::None,
     "The settings file is read-only; to change it, ask for write access to the file and its folder ("},
    {{"file_without_read_permission"},
     [](Scene& s) { MakeUsersSettingsFile(s, QFileDevice::WriteOwner, kOwnerAlone); },
     Lock::None,
     "Permission denied: this user may not read the settings file; ask an administrator for read access to it "
     "(and write access, to change it) ("},
    {{"folder_that_cannot_be_entered"},
     [](Scene& s) {
         // Read and write without execute: the folder can be listed, but nothing in it can be
         // opened, even though the file's own mode would allow it.
         MakeUsersSettingsFile(s, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
     },
     Lock::None,
     "Permission denied: this user may not enter the settings file's folder %1; ask an administrator for "
     "access to it ("},
};

// Opens the scene's file as the case says and checks the error it raises.
void ExpectRefused(const ErrorCase& c, const Scene& scene)
{
    // Declared outside the lambda so that the lock outlives it and is still held during Open and
    // the query.
    std::optional<RawDatabase> lockHolder;
    const auto lock = [&] {
        lockHolder.emplace(scene.path, DatabasePassword());
        ASSERT_TRUE(lockHolder->Run("BEGIN EXCLUSIVE"));
    };
    if (c.lock == Lock::BeforeOpen)
        lock();
    Connection connection;
    // Covers the opening and the first query together, so the case passes whichever of the two
    // raises the error.
    const auto error = CatchAppError([&] {
        connection.Open(scene.path, scene.password, kShortBusyTimeoutMs);
        if (c.lock == Lock::AfterOpen)
            lock();
        connection.Execute(MaxIdQuery());
    });
    // Both connections are closed before the caller takes its second snapshot, and before an
    // assertion can return early.
    connection.Close();
    lockHolder.reset();

    ASSERT_TRUE(error.has_value());
    // The description is not printed: it is what must not leak.
    EXPECT_TRUE(error->description().contains(QDir::toNativeSeparators(scene.path)));
    EXPECT_FALSE(error->description().contains(DatabasePassword()));
    // Differs from the check above only where a case changed the password, as wrong_password does:
    // there neither the right one nor the one tried may appear.
    EXPECT_FALSE(error->description().contains(scene.password));
    if (c.says) {
        // The wording is expected to hold the folder's path with symbolic links resolved, while
        // the path check above uses the path as it was given to Open.
        const QString data = QFileInfo(QFileInfo(scene.path).absolutePath()).canonicalFilePath();
        const QString says = QString::fromUtf8(c.says).replace(QStringLiteral("%1"), QDir::toNativeSeparators(data));
        EXPECT_TRUE(error->description().startsWith(says)) << "not the words expected: " << says.toStdString();
    }
}

class ConnectionErrors : public testing::TestWithParam<ErrorCase> {};

// The cases with words of their own are an ordinary user's: as root, they
// are opened in a child run as one.
TEST_P(ConnectionErrors, RaiseAnErrorAndLeaveTheFolderAsItWas)
{
    const ErrorCase& c = GetParam();
    // In a child run the parent has already prepared the folder, so the child only opens it. Its
    // scene is built anew with the right password: a password changed by prepare would not reach
    // it, so cases with wording must not rely on that.
    if (const auto given = test_support::SceneGivenByParent()) {
        ExpectRefused(c, Scene{*given, SettingsFilePath(*given), DatabasePassword()});
        return;
    }
    test_support::SharedFolder dir;
    ASSERT_TRUE(dir.isValid());
    const test_support::OrdinaryUser user;
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), &user};
    c.prepare(scene);
    // A failed ASSERT in prepare returns from prepare alone; without this check the test would go
    // on with a half-built scene.
    if (HasFatalFailure())
        return;
    const Snapshot before = Take(dir.path());

    // Root is not held back by file modes, so these files would open without an error. The parent
    // still takes both snapshots around the child's run.
    if (c.says && test_support::OrdinaryUser::TestsRunAsRoot())
        EXPECT_TRUE(user.PassesCurrentTest(dir.path()));
    else
        ExpectRefused(c, scene);

    const Snapshot after = Take(dir.path());
    EXPECT_TRUE(before == after) << Differences(before, after);
}

INSTANTIATE_TEST_SUITE_P(Store, ConnectionErrors, testing::ValuesIn(kCases), CaseName());

TEST(StoreConnection, AFailedOpenLeavesItClosedAndReusable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    MakeSettingsFile(scene);
    if (HasFatalFailure())
        return;

    Connection connection;
    // The same Connection object is used for the failed and the successful opening, which is what
    // shows that the failure left nothing behind. State is 0 when closed and 1 when open.
    EXPECT_TRUE(CatchAppError([&] {
                    connection.Open(scene.path, WrongPassword(), DeploymentSettings::kDefaultBusyTimeoutMs);
                }).has_value());
    EXPECT_EQ(connection.State(), 0);
    ASSERT_NO_THROW(connection.Open(scene.path, DatabasePassword(), DeploymentSettings::kDefaultBusyTimeoutMs));
    EXPECT_EQ(connection.State(), 1);
    EXPECT_EQ(connection.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value(), Variant(1));
}

TEST(StoreSettingsFile, IsEncrypted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    MakeSettingsFile(scene);
    if (HasFatalFailure())
        return;
    const QString marker = QStringLiteral("VisibleMarkerText");
    // The temporary is destroyed at the end of this statement, before the file's bytes are read
    // below.
    RawDatabase(scene.path, DatabasePassword()).Insert(2, {{"Server_Name", Variant(marker)}});

    QFile file(scene.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An unencrypted SQLite file begins with these words.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(marker.toUtf8()));
    // SQLite can store text as UTF-8 or UTF-16, so the marker is looked for in both forms. size()
    // counts UTF-16 units: 17 characters make 34 bytes.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2)));
}

struct OverwriteCase : NamedCase {
    void (*prepare)(Scene&);
};

// A real settings file and a file that is no database: creation must refuse both, so the refusal
// may not depend on what the file holds.
const OverwriteCase kOverwriteCases[] = {
    {{"settings_file"}, MakeSettingsFile},
    {{"other_bytes"},
     [](Scene& s) {
         MakeDataFolder(s);
         QFile file(s.path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not a database");
     }},
};

class CreateSettingsFile : public testing::TestWithParam<OverwriteCase> {};

TEST_P(CreateSettingsFile, NeverOverwrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene{dir.path(), SettingsFilePath(dir.path()), DatabasePassword(), {}};
    GetParam().prepare(scene);
    ASSERT_FALSE(HasFatalFailure());
    const Snapshot before = Take(dir.path());
    // An error alone is not enough: the snapshots around the call show that the existing file kept
    // its bytes and that no other file was left beside it.
    const auto error = CatchAppError([&] { CreateSettingsDatabase(scene.path, DatabasePassword()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->description().contains(DatabasePassword()));
    const Snapshot after = Take(dir.path());
    EXPECT_TRUE(before == after) << Differences(before, after);
}

INSTANTIATE_TEST_SUITE_P(StoreSettingsFile, CreateSettingsFile, testing::ValuesIn(kOverwriteCases), CaseName());

} // namespace
} // namespace quorlan::test_support
